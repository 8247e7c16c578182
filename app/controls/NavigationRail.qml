import QtQuick
import Dazururare.Controls

// A vertical navigation rail with labels under every destination. destinations: a list of
// { label, icon, selectedIcon }; currentIndex -1 selects none. The selected icon pops in.
Rectangle {
    id: rail

    property var destinations: []
    property int currentIndex: -1
    signal activated(int index)

    Accessible.role: Accessible.PageTabList
    Accessible.name: "Navigatie"

    implicitWidth: 88
    color: Theme.background

    Behavior on color { ColorAnimation { duration: Theme.changeDuration } }

    // A window too short for every destination scrolls them; the focused one is kept in view.
    Flickable {
        id: scroller
        objectName: "railScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: destinations.implicitHeight + 24
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}
        FocusFollower { flickable: scroller }

        Column {
            id: destinations
            y: 12
            width: scroller.width
            spacing: 12

            Repeater {
                model: rail.destinations
                delegate: NavigationDestination {
                    required property int index
                    required property var modelData
                    width: rail.width
                    label: modelData.label
                    iconName: modelData.icon
                    selectedIconName: modelData.selectedIcon
                    selected: index === rail.currentIndex
                    onClicked: rail.activated(index)
                }
            }
        }
    }
}
