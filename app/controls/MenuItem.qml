import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// One choice of a Menu, with an optional leading icon.
T.MenuItem {
    id: control

    property string iconName

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: 48
    leftPadding: 12
    rightPadding: 12
    opacity: enabled ? 1 : 0.38

    Accessible.name: text
    Accessible.onPressAction: ButtonActions.click(control)
    Accessible.onToggleAction: ButtonActions.click(control)
    Keys.onReturnPressed: ButtonActions.click(control)
    Keys.onEnterPressed: ButtonActions.click(control)

    contentItem: Row {
        spacing: 12
        Icon {
            visible: control.iconName !== ""
            name: control.iconName
            color: Theme.text
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            text: control.text
            font: Theme.bodyLarge
            color: Theme.text
            anchors.verticalCenter: parent.verticalCenter
        }
    }
    background: Rectangle {
        color: "transparent"
        StateLayer {
            color: Theme.text
            hovered: control.highlighted || control.hovered
            pressed: control.down
        }
    }
}
