import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A round button with one icon and an optional tooltip.
T.Button {
    id: control

    property string iconName
    property bool filled: false
    property color foreground: Theme.text
    property string toolTip

    implicitWidth: 40
    implicitHeight: 40
    padding: 8
    opacity: enabled ? 1 : 0.38

    contentItem: Icon {
        name: control.iconName
        filled: control.filled
        color: control.foreground
    }
    background: Rectangle {
        radius: width / 2
        color: "transparent"
        StateLayer {
            color: control.foreground
            hovered: control.hovered
            pressed: control.down
        }
    }

    ToolTip {
        text: control.toolTip
        visible: control.hovered && control.toolTip !== ""
    }
}
