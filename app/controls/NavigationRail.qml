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

    Column {
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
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
