import QtQuick
import Dazururare.Controls

// The main action of a view: amber with a dark label.
ButtonBase {
    fill: Theme.filledButtonBackground
    foreground: Theme.filledButtonForeground
    labelWeight: Font.DemiBold
}
