import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// What every button shares: an optional leading icon, a one-line label, colours given by the
// kind of button, a state layer, the focus ring and the dimmed disabled look. Enter, Return and
// the accessible actions press it like a click.
T.Button {
    id: control

    property string iconName
    property color fill: "transparent"
    property color foreground: Theme.text
    property color borderColor: "transparent"
    property int radius: Theme.buttonRadius
    property int labelWeight: Font.Medium

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: iconName !== "" ? 16 : 24
    rightPadding: 24
    topPadding: 10
    bottomPadding: 10
    opacity: enabled ? 1 : 0.38
    font.family: Theme.fontFamily
    font.pixelSize: 14
    font.weight: labelWeight
    font.letterSpacing: 0.1
    focusPolicy: Qt.StrongFocus

    Accessible.name: text
    Accessible.onPressAction: ButtonActions.click(control)
    Accessible.onToggleAction: ButtonActions.click(control)
    Keys.onReturnPressed: ButtonActions.click(control)
    Keys.onEnterPressed: ButtonActions.click(control)

    contentItem: Item {
        implicitWidth: label.implicitWidth + (icon.visible ? icon.width + 8 : 0)
        implicitHeight: Math.max(label.implicitHeight, icon.visible ? icon.height : 0)

        // Centred as a whole; the label ends in an ellipsis when the button is too narrow.
        Row {
            anchors.centerIn: parent
            spacing: 8
            Icon {
                id: icon
                visible: control.iconName !== ""
                name: control.iconName
                size: 18
                color: control.foreground
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: label
                text: control.text
                font: control.font
                color: control.foreground
                elide: Text.ElideRight
                width: Math.min(implicitWidth, control.availableWidth - (icon.visible ? icon.width + 8 : 0))
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }

    background: Rectangle {
        implicitHeight: 40
        implicitWidth: 64
        radius: control.radius
        color: control.fill
        border.width: control.borderColor.a > 0 ? 1 : 0
        border.color: control.borderColor

        StateLayer {
            color: control.foreground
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
