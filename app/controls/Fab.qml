import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// The floating action button: the screen's main action as an icon on a 56 square with rounded
// corners in the primary container colour. Its tooltip is its accessible name. Given a text it
// is the extended button: the icon and the text side by side, named by the text.
T.Button {
    id: control

    property string iconName
    property string toolTip

    readonly property bool extended: text !== ""

    implicitWidth: extended ? implicitContentWidth + leftPadding + rightPadding : 56
    implicitHeight: 56
    padding: 16
    rightPadding: extended ? 20 : 16
    opacity: enabled ? 1 : 0.38
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: toolTip !== "" ? toolTip : text
    Accessible.onPressAction: ButtonActions.click(control)
    Accessible.onToggleAction: ButtonActions.click(control)
    Keys.onReturnPressed: ButtonActions.click(control)
    Keys.onEnterPressed: ButtonActions.click(control)

    contentItem: Row {
        spacing: 12
        Icon {
            name: control.iconName
            color: Theme.scheme.onPrimaryContainer
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            visible: control.extended
            text: control.text
            font: Theme.labelLarge
            color: Theme.scheme.onPrimaryContainer
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        radius: 16
        color: Theme.scheme.primaryContainer

        // The resting elevation as a soft shadow below.
        Rectangle {
            z: -1
            anchors.fill: parent
            anchors.topMargin: 3
            anchors.leftMargin: 1
            anchors.rightMargin: 1
            anchors.bottomMargin: -3
            radius: parent.radius
            color: Qt.rgba(0, 0, 0, Theme.dark ? 0.4 : 0.18)
        }
        StateLayer {
            color: Theme.scheme.onPrimaryContainer
            hovered: control.hovered
            pressed: control.down
            focused: control.visualFocus
        }
        FocusRing {
            shown: control.visualFocus
            cornerRadius: parent.radius
        }
    }

    ToolTip {
        text: control.toolTip
        visible: control.hovered && control.toolTip !== ""
    }
}
