import QtQuick
import Dazururare.Controls

// A secondary action with some weight: the secondary container colour.
ButtonBase {
    fill: Theme.scheme.secondaryContainer
    foreground: Theme.scheme.onSecondaryContainer
}
