import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// What every button shares: an optional leading icon, a one-line label, colours given by the
// kind of button, a state layer and the dimmed disabled look.
T.Button {
    id: control

    property string iconName
    property color fill: "transparent"
    property color foreground: Theme.text
    property color borderColor: "transparent"
    property int radius: Theme.buttonRadius

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: iconName !== "" ? 16 : 24
    rightPadding: 24
    topPadding: 10
    bottomPadding: 10
    opacity: enabled ? 1 : 0.38
    font: Theme.labelLarge

    contentItem: Row {
        spacing: 8
        Icon {
            visible: control.iconName !== ""
            name: control.iconName
            size: 18
            color: control.foreground
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: control.text
            font: control.font
            color: control.foreground
            elide: Text.ElideRight
            width: Math.min(implicitWidth, control.availableWidth - (control.iconName !== "" ? 26 : 0))
            anchors.verticalCenter: parent.verticalCenter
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
        }
    }
}
