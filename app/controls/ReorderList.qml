import QtQuick
import Dazururare.Controls

// A list whose rows can be put in another order: dragged by the handle at their start, or moved
// one place with their up and down buttons (keyboard and screen readers). A move is reported as
// moved(from, to), `to` counted after the row was taken out (one place down is from + 1); a drop
// at the old place reports nothing. The list changes no order itself: its owner's model does,
// and the list follows.
Item {
    id: list

    /// The rows (any JS values).
    property var model: []
    /// A row's content; its root has the properties `rowData` (the model's entry) and `rowIndex`.
    property Component delegate
    /// The entry's field that names it in the move buttons ("Omhoog: …").
    property string textRole: "label"
    property int rowHeight: 64
    readonly property int count: repeater.count
    /// While a row is dragged: where it would land.
    property int dropIndex: -1
    property int dragFrom: -1

    signal moved(int from, int to)

    implicitHeight: count * rowHeight

    function place(from, offset) {
        return Math.max(0, Math.min(count - 1, from + Math.round(offset / rowHeight)))
    }

    Rectangle {
        // Where the dragged row lands.
        visible: list.dropIndex >= 0
        z: 3
        width: list.width
        height: 2
        radius: 1
        color: Theme.scheme.primary
        y: (list.dropIndex + (list.dropIndex > list.dragFrom ? 1 : 0)) * list.rowHeight - 1
    }

    Repeater {
        id: repeater
        model: list.model
        delegate: Item {
            id: slot
            required property var modelData
            required property int index
            readonly property string rowName: modelData[list.textRole] !== undefined ? String(modelData[list.textRole]) : ""

            objectName: "reorderRow_" + index
            width: list.width
            height: list.rowHeight
            y: index * list.rowHeight
            z: dragHandler.active ? 2 : 0

            Item {
                id: frame
                width: parent.width
                height: parent.height

                Rectangle {
                    anchors.fill: parent
                    radius: 10
                    color: Theme.card
                    border.color: Theme.scheme.outlineVariant
                    visible: dragHandler.active
                }

                Item {
                    id: handle
                    objectName: "dragHandle"
                    width: 32
                    height: parent.height
                    Icon {
                        anchors.centerIn: parent
                        name: "drag_indicator"
                        color: Theme.mutedText
                    }
                    HoverHandler { cursorShape: dragHandler.active ? Qt.ClosedHandCursor : Qt.OpenHandCursor }
                    DragHandler {
                        id: dragHandler
                        target: frame
                        xAxis.enabled: false
                        yAxis.minimum: -slot.index * list.rowHeight
                        yAxis.maximum: (list.count - 1 - slot.index) * list.rowHeight
                        onTranslationChanged: list.dropIndex = active ? list.place(slot.index, frame.y) : -1
                        onActiveChanged: {
                            if (active) {
                                list.dragFrom = slot.index
                                list.dropIndex = slot.index
                                return
                            }
                            const to = list.place(slot.index, frame.y)
                            frame.y = 0
                            list.dropIndex = -1
                            if (to !== slot.index)
                                list.moved(slot.index, to)
                        }
                    }
                }

                Loader {
                    id: content
                    anchors.left: handle.right
                    anchors.right: moveButtons.left
                    anchors.verticalCenter: parent.verticalCenter
                    sourceComponent: list.delegate
                    onLoaded: {
                        item.rowData = Qt.binding(() => slot.modelData)
                        item.rowIndex = Qt.binding(() => slot.index)
                    }
                }

                // Their place is kept also in a list of one row, so the rows of several lists
                // line up.
                Item {
                    id: moveButtons
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: buttonRow.implicitWidth
                    height: buttonRow.implicitHeight
                    Row {
                        id: buttonRow
                        visible: list.count > 1
                        IconButton {
                            objectName: "moveUp"
                            iconName: "arrow_upward"
                            toolTip: "Omhoog: " + slot.rowName
                            enabled: slot.index > 0
                            onClicked: list.moved(slot.index, slot.index - 1)
                        }
                        IconButton {
                            objectName: "moveDown"
                            iconName: "arrow_downward"
                            toolTip: "Omlaag: " + slot.rowName
                            enabled: slot.index < list.count - 1
                            onClicked: list.moved(slot.index, slot.index + 1)
                        }
                    }
                }
            }
        }
    }
}
