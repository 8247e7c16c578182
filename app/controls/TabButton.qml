import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// One primary tab of a TabBar: its label, in the primary colour with an indicator under it
// while selected. To a screen reader a page tab named by its text, selected while chosen.
T.TabButton {
    id: control

    readonly property color activeColor: T.TabBar.tabBar ? T.TabBar.tabBar.activeColor : Theme.scheme.primary
    readonly property color inactiveColor: T.TabBar.tabBar ? T.TabBar.tabBar.inactiveColor
                                                           : Theme.scheme.onSurfaceVariant
    readonly property color labelColor: checked ? activeColor : inactiveColor

    // In a scrollable bar as wide as its label (a width of its own keeps the bar from sharing
    // its width out equally); else the bar decides.
    width: T.TabBar.tabBar && T.TabBar.tabBar.scrollable ? implicitWidth : undefined
    implicitWidth: Math.max(90, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 48
    leftPadding: 16
    rightPadding: 16
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font: Theme.titleSmall

    Accessible.name: text
    Accessible.selectable: true
    Accessible.selected: checked
    Accessible.onPressAction: ButtonActions.click(control)
    Accessible.onToggleAction: ButtonActions.click(control)
    Keys.onReturnPressed: ButtonActions.click(control)
    Keys.onEnterPressed: ButtonActions.click(control)

    contentItem: Text {
        text: control.text
        font: control.font
        color: control.labelColor
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Item {
        StateLayer {
            color: control.labelColor
            radius: 0
            hovered: control.hovered
            pressed: control.down
            focused: control.visualFocus
        }
        Rectangle {
            // The active indicator: as wide as the label, round at the top.
            visible: control.checked
            width: Math.max(24, Math.min(control.contentItem.implicitWidth, control.availableWidth))
            height: 3
            radius: 3
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            color: control.activeColor
            Rectangle {
                width: parent.width
                height: 1.5
                anchors.bottom: parent.bottom
                color: parent.color
            }
        }
        FocusRing {
            shown: control.visualFocus
            anchors.margins: 2
        }
    }
}
