import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// The floating action button: the screen's main action as an icon on a 56 square with rounded
// corners in the primary container colour. Its tooltip is its accessible name.
T.Button {
    id: control

    property string iconName
    property string toolTip

    implicitWidth: 56
    implicitHeight: 56
    padding: 16
    opacity: enabled ? 1 : 0.38
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: toolTip
    Accessible.onPressAction: ButtonActions.click(control)
    Accessible.onToggleAction: ButtonActions.click(control)
    Keys.onReturnPressed: ButtonActions.click(control)
    Keys.onEnterPressed: ButtonActions.click(control)

    contentItem: Icon {
        name: control.iconName
        color: Theme.scheme.onPrimaryContainer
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
