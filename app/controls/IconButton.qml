import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A round button with one icon and a tooltip, which is also its accessible name.
T.Button {
    id: control

    property string iconName
    property bool filled: false
    property color foreground: Theme.text
    property string toolTip
    property int iconSize: 24

    implicitWidth: 40
    implicitHeight: 40
    padding: 8
    opacity: enabled ? 1 : 0.38
    focusPolicy: Qt.StrongFocus

    Accessible.name: toolTip
    Accessible.onPressAction: ButtonActions.click(control)
    Accessible.onToggleAction: ButtonActions.click(control)
    Keys.onReturnPressed: ButtonActions.click(control)
    Keys.onEnterPressed: ButtonActions.click(control)

    contentItem: Icon {
        name: control.iconName
        filled: control.filled
        color: control.foreground
        size: control.iconSize
    }
    background: Rectangle {
        radius: width / 2
        color: "transparent"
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

    ToolTip {
        text: control.toolTip
        visible: control.hovered && control.toolTip !== ""
    }
}
