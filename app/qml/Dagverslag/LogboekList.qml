import QtQuick
import Dazururare
import Dazururare.Controls

// The Logboek tab: the day log of the page's location and day, newest first, one row per entry
// (time, name, what changed, the team's kind). Above the list: the location chips, the same day
// bar as the report, a filter chip per kind and the search field; the model filters. Scrolling
// near the end asks for the next page, until the model holds the whole day.
Item {
    id: tab

    required property DagverslagPageModel pageModel
    /// The column's width on a wide window.
    readonly property real columnWidth: Math.min(width - 32, 720)

    signal dayPickRequested()

    Column {
        id: header
        anchors.top: parent.top
        anchors.topMargin: 12
        anchors.horizontalCenter: parent.horizontalCenter
        width: tab.columnWidth
        spacing: 10
        LocationChips {
            model: tab.pageModel
        }
        DayBar {
            width: parent.width
            model: tab.pageModel.dayBar
            onPickRequested: tab.dayPickRequested()
        }
        Flow {
            objectName: "logKindChips"
            width: parent.width
            spacing: 8
            Repeater {
                model: tab.pageModel.logKindLabels
                delegate: Chip {
                    required property int index
                    required property string modelData
                    objectName: "logKind_" + modelData
                    text: modelData
                    checkable: true
                    checked: tab.pageModel.logKindsChosen[index] === true
                    Accessible.name: "Filter " + modelData
                    onClicked: {
                        tab.pageModel.toggleLogKind(index)
                        // A click toggles the chip; the model decides whether it is chosen.
                        checked = Qt.binding(() => tab.pageModel.logKindsChosen[index] === true)
                    }
                }
            }
        }
        SearchField {
            objectName: "logSearch"
            width: parent.width
            placeholderText: "Zoek op naam, M-nummer of tekst"
            Component.onCompleted: text = tab.pageModel.logSearch
            onTextChanged: tab.pageModel.logSearch = text
        }
    }

    FocusFollowingListView {
        id: list

        readonly property DagverslagPageModel pageModel: tab.pageModel
        readonly property real columnWidth: tab.columnWidth

        objectName: "logboekList"
        anchors.top: header.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        model: pageModel.logRows
        boundsBehavior: Flickable.DragOverBounds
        ScrollBar.vertical: ScrollBar {}
        Accessible.role: Accessible.List
        Accessible.name: "Logboek"

        /// Rows are a screen away from the end (or fill less than one): the next page, if any.
        function loadMoreNearEnd() {
            if (!visible || pageModel.logComplete || pageModel.loadingMoreLog || count === 0)
                return
            if (contentY + height >= contentHeight - Math.max(600, height) + originY)
                pageModel.loadMoreLog()
        }
        onContentYChanged: loadMoreNearEnd()
        onVisibleChanged: Qt.callLater(loadMoreNearEnd)
        Connections {
            target: list.pageModel
            function onLogChanged() {
                Qt.callLater(list.loadMoreNearEnd)
            }
        }

        delegate: Item {
            id: slot
            required property var model
            required property int index
            width: list.width
            height: entry.height

            Item {
                id: entry
                objectName: "logRow_" + slot.model.entryId
                anchors.horizontalCenter: parent.horizontalCenter
                width: list.columnWidth
                height: Math.max(52, lines.implicitHeight + 16)
                activeFocusOnTab: true
                Accessible.role: Accessible.ListItem
                Accessible.name: slot.model.time + ", " + slot.model.name + ": " + slot.model.summary
                Accessible.description: slot.model.kind

                Divider {
                    visible: slot.index > 0
                    anchors.top: parent.top
                    width: parent.width
                }
                Label {
                    id: time
                    x: 4
                    y: 8
                    width: 48
                    text: slot.model.time
                    font: Theme.bodyMedium
                    color: Theme.mutedText
                    Accessible.ignored: true
                }
                Column {
                    id: lines
                    anchors.left: time.right
                    anchors.right: kind.left
                    anchors.rightMargin: 8
                    y: 8
                    spacing: 2
                    Label {
                        width: parent.width
                        text: slot.model.summary
                        font: Theme.bodyMedium
                        Accessible.ignored: true
                    }
                    Label {
                        width: parent.width
                        text: slot.model.name
                        font: Theme.bodySmall
                        color: Theme.mutedText
                        Accessible.ignored: true
                    }
                }
                StatusPill {
                    id: kind
                    anchors.right: parent.right
                    anchors.rightMargin: 4
                    y: 8
                    text: slot.model.kind
                }
                FocusRing {
                    shown: entry.activeFocus
                    cornerRadius: 4
                }
            }
        }

        footer: EmptyListFooter {
            textName: "logEmpty"
            text: list.pageModel.logEmptyText
            textWidth: list.columnWidth
        }
    }
}
