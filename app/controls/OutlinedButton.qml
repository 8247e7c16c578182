import QtQuick
import Dazururare.Controls

ButtonBase {
    foreground: Theme.outlinedButtonForeground
    borderColor: Theme.outlinedButtonBorder
}
