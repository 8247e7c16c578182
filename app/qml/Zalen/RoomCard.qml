import QtQuick
import Dazururare
import Dazururare.Controls

// One room of the day: its name and state, the bookings of the day as a timeline, and for the
// booking in front what the room needs: the glasses after a meal, the cleaning, the setup with
// its checklist, the change of layout, the standing materials note, the materials, what comes
// next and the boxes to put in. Every tap asks the page model; the card shows its answer.
Card {
    id: card

    /// The row of the page model's rooms (its roles).
    required property var room
    required property bool checklistRequired
    /// The import's changes of the card's booking the user has not seen (ImportChanges.marks),
    /// or null.
    property var importMark: null

    signal bookingChosen(int index)
    signal cleaningTapped()
    signal setupTapped()
    signal inspectionTapped()
    signal interimTidyTapped()
    signal checklistItemTapped(var itemId)
    signal boxTapped(var entryId)

    objectName: "roomCard_" + room.name
    padding: 16

    Accessible.role: Accessible.Grouping
    Accessible.name: room.name + ", " + room.statusText + (room.late ? ", te laat" : "")

    contentItem: Column {
        spacing: 8

        Item {
            width: parent.width
            height: Math.max(nameLabel.implicitHeight, badge.height)
            Label {
                id: nameLabel
                anchors.left: parent.left
                anchors.right: latePill.visible ? latePill.left : badge.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: card.room.name
                font.pixelSize: 20
                font.weight: Font.ExtraBold
                elide: Text.ElideRight
            }
            StatusPill {
                id: latePill
                objectName: "roomLate"
                anchors.right: badge.left
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                visible: card.room.late
                text: "Te laat"
                tone: "danger"
            }
            StatusPill {
                id: badge
                objectName: "roomStatus"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: card.room.statusText
                accent: Tones.readable(card.room.statusColor)
            }
        }

        Flow {
            objectName: "timeline"
            width: parent.width
            spacing: 8
            visible: card.room.timeline.length > 0
            Repeater {
                model: card.room.timeline
                delegate: Chip {
                    required property var modelData
                    required property int index
                    text: modelData.label
                    iconName: modelData.finished ? "check_circle" : "radio_button_unchecked"
                    checked: modelData.selected
                    font.strikeout: modelData.cancelled
                    Accessible.name: modelData.label + (modelData.cancelled ? ", geannuleerd" : "")
                    // The chip is not a toggle (a tap chooses, a second tap does not undo): its
                    // choice is said in words.
                    Accessible.description: modelData.selected ? "gekozen" : ""
                    onClicked: card.bookingChosen(index)
                }
            }
        }

        Row {
            width: parent.width
            spacing: 8
            Label {
                width: parent.width - (cancelledPill.visible ? cancelledPill.width + 8 : 0)
                       - (changedMark.visible ? changedMark.width + 8 : 0)
                text: card.room.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            StatusPill {
                id: cancelledPill
                visible: card.room.cancelled
                text: "Geannuleerd"
                tone: "danger"
            }
            ChangedMark {
                id: changedMark
                visible: card.importMark !== null
            }
        }
        Row {
            width: parent.width
            spacing: 6
            OldValue {
                objectName: "oldTimes"
                text: card.importMark ? card.importMark.times : ""
                font.pixelSize: 13
            }
            Label {
                text: card.room.times
                color: Theme.mutedText
                font.pixelSize: 13
            }
            OldValue {
                objectName: "oldRoom"
                text: card.importMark && card.importMark.room !== "" ? card.importMark.room : ""
                font.pixelSize: 13
                Accessible.name: "eerder in " + text
            }
        }

        TickRow {
            objectName: "interimTidy"
            width: parent.width
            visible: card.room.worked && card.room.interimShown
            text: "Vieze glazen weggehaald (tijdens lunch/diner)"
            ticked: card.room.interimDone
            subtitle: card.room.interimMark
            onClicked: card.interimTidyTapped()
        }
        TaskRow {
            objectName: "cleaningRow"
            width: parent.width
            visible: card.room.worked
            text: "Schoonmaak"
            task: card.room.cleaning
            onClicked: card.cleaningTapped()
        }
        TaskRow {
            objectName: "setupRow"
            width: parent.width
            visible: card.room.worked
            text: "Zetten"
            task: card.room.setup
            onClicked: card.setupTapped()
        }
        TickRow {
            objectName: "inspection"
            width: parent.width
            visible: card.room.worked && card.room.inspectionShown
            enabled: card.room.inspectable
            text: "Gecontroleerd"
            ticked: card.room.inspected
            subtitle: card.room.inspectionMark
            onClicked: card.inspectionTapped()
        }

        Column {
            objectName: "checklist"
            width: parent.width
            visible: card.room.worked && card.room.checklistShown
            spacing: 0
            Row {
                spacing: 6
                Label {
                    text: "Zet-checklist"
                    color: Theme.mutedText
                    font.pixelSize: 12
                    font.weight: Font.Bold
                }
                Label {
                    visible: card.checklistRequired
                    text: "(verplicht)"
                    color: Tones.readable("#B06A1C")
                    font.pixelSize: 12
                    font.italic: true
                }
            }
            Repeater {
                model: card.room.checklist
                delegate: TickRow {
                    required property var modelData
                    width: parent.width
                    text: modelData.label
                    ticked: modelData.done
                    subtitle: modelData.mark
                    strikeWhenTicked: true
                    onClicked: card.checklistItemTapped(modelData.itemId)
                }
            }
        }

        Label {
            objectName: "setupChange"
            width: parent.width
            visible: card.room.worked && card.room.changeTo !== ""
            textFormat: Text.StyledText
            text: card.room.changeFrom + "<b>  →  " + card.room.changeTo + "</b>"
            font.pixelSize: 14
            wrapMode: Text.Wrap
            Accessible.name: "Van " + card.room.changeFrom + " naar " + card.room.changeTo
        }

        Rectangle {
            width: parent.width
            visible: card.room.worked && card.room.standingNote !== ""
            height: noteLabel.implicitHeight + 16
            radius: 8
            color: Theme.warnBackground
            Label {
                id: noteLabel
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 10
                text: card.room.standingNote
                color: Theme.warnForeground
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
        }

        Column {
            width: parent.width
            visible: card.room.worked && card.room.materials.length > 0
            spacing: 2
            Label {
                text: "Materialen"
                color: Theme.mutedText
                font.pixelSize: 12
                font.weight: Font.Bold
            }
            Repeater {
                model: card.room.materials
                delegate: Label {
                    required property string modelData
                    width: parent.width
                    text: modelData
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
            }
        }

        Label {
            objectName: "nextLine"
            width: parent.width
            visible: text !== ""
            text: card.room.nextLine
            color: Theme.mutedText
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }

        Repeater {
            model: card.room.worked ? card.room.boxes : []
            delegate: TickRow {
                required property var modelData
                width: parent.width
                text: modelData.text
                ticked: modelData.placed
                onClicked: card.boxTapped(modelData.entryId)
            }
        }
    }
}
