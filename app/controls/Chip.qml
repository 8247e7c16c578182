import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A stadium-shaped chip. As a filter chip (checkable) it shows a check mark and the secondary
// container colour while checked; as an assist chip it shows its optional leading icon.
T.Button {
    id: control

    property string iconName
    readonly property bool showCheck: checkable && checked

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 32
    leftPadding: showCheck || iconName !== "" ? 8 : 12
    rightPadding: 12
    opacity: enabled ? 1 : 0.38
    font.family: Theme.fontFamily
    font.pixelSize: 14
    font.weight: Font.Medium
    focusPolicy: Qt.StrongFocus

    Accessible.name: text
    Accessible.onPressAction: ButtonActions.click(control)
    Accessible.onToggleAction: ButtonActions.click(control)
    Keys.onReturnPressed: ButtonActions.click(control)
    Keys.onEnterPressed: ButtonActions.click(control)

    contentItem: Row {
        spacing: 8
        Icon {
            visible: control.showCheck || control.iconName !== ""
            name: control.showCheck ? "check" : control.iconName
            size: 18
            color: control.checked ? Theme.scheme.onSecondaryContainer : Theme.chipLabel
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: control.text
            font: control.font
            color: control.checked ? Theme.scheme.onSecondaryContainer : Theme.chipLabel
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        radius: height / 2
        color: control.checked ? Theme.scheme.secondaryContainer : Theme.chipBackground
        border.width: control.checked ? 0 : 1
        border.color: Theme.chipBorder

        StateLayer {
            color: Theme.chipLabel
            hovered: control.hovered
            pressed: control.down
            focused: control.visualFocus
        }
        FocusRing {
            shown: control.visualFocus
            cornerRadius: parent.radius
        }
    }
}
