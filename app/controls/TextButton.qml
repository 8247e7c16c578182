import QtQuick
import Dazururare.Controls

// The lightest action, e.g. in dialogs.
ButtonBase {
    leftPadding: iconName !== "" ? 12 : 12
    rightPadding: 12
    foreground: Theme.dark ? Theme.scheme.primary : Theme.brandTeal
}
