import QtQuick
import Dazururare.Controls

// An action button of the import page: filled or outlined; while its action runs it is
// disabled and shows a small progress circle and "Bezig...".
ButtonBase {
    id: control

    property bool busy: false
    property bool outlined: false
    /// The label and icon when not busy.
    property string label
    property string idleIcon

    text: busy ? "Bezig..." : label
    iconName: busy ? "" : idleIcon
    enabled: !busy
    fill: outlined ? "transparent" : Theme.filledButtonBackground
    foreground: outlined ? Theme.outlinedButtonForeground : Theme.filledButtonForeground
    borderColor: outlined ? Theme.outlinedButtonBorder : "transparent"
    labelWeight: outlined ? Font.Medium : Font.DemiBold
    leftPadding: busy ? 42 : idleIcon !== "" ? 16 : 24

    BusyIndicator {
        x: 16
        anchors.verticalCenter: parent.verticalCenter
        width: 18
        height: 18
        visible: control.busy
        running: visible
        color: control.foreground
    }
}
