import QtQuick
import Dazururare.Controls

// Material 3 scrollable tabs: each tab as wide as its label, from the left edge; when they do
// not fit, the row scrolls sideways and keeps the chosen tab in view with a bit of its
// neighbours, so that there is more to see. For many tabs or long labels.
TabBar {
    id: control

    scrollable: true

    // A row in a flickable rather than a list view: tabs whose labels change width (fonts coming
    // in) keep their places, where a list view would shift them past the left edge.
    contentItem: Flickable {
        id: strip

        /// How much of the next tab shows beside the chosen one.
        readonly property int peek: 48

        function keepChosenInView() {
            const tab = control.itemAt(control.currentIndex)
            const most = Math.max(0, contentWidth - width)
            if (tab) {
                if (tab.x - peek < contentX)
                    contentX = tab.x - peek
                else if (tab.x + tab.width + peek > contentX + width)
                    contentX = tab.x + tab.width + peek - width
            }
            contentX = Math.max(0, Math.min(contentX, most))
        }

        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        contentWidth: row.width
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        onContentWidthChanged: keepChosenInView()
        onWidthChanged: keepChosenInView()

        Connections {
            target: control
            function onCurrentIndexChanged() {
                strip.keepChosenInView()
            }
        }

        Row {
            id: row
            height: parent.height
            spacing: control.spacing
            Repeater {
                model: control.contentModel
            }
        }
    }
}
