import QtQuick
import Dazururare.Controls

// A bottom navigation bar: destinations side by side, labels always shown. destinations: a list
// of { label, icon, selectedIcon }; the selected icon pops in.
Rectangle {
    id: bar

    property var destinations: []
    property int currentIndex: -1
    signal activated(int index)

    Accessible.role: Accessible.PageTabList
    Accessible.name: "Navigatie"

    implicitHeight: 80
    color: Theme.scheme.surfaceContainer

    Behavior on color { ColorAnimation { duration: Theme.changeDuration } }

    Row {
        anchors.fill: parent
        anchors.topMargin: 12

        Repeater {
            model: bar.destinations
            delegate: NavigationDestination {
                required property int index
                required property var modelData
                width: bar.destinations.length > 0 ? bar.width / bar.destinations.length : 0
                indicatorWidth: 64
                label: modelData.label
                iconName: modelData.icon
                selectedIconName: modelData.selectedIcon
                selected: index === bar.currentIndex
                onClicked: bar.activated(index)
            }
        }
    }
}
