import QtQuick
import Dazururare
import Dazururare.Controls

// A block of bookings under a title: per booking its line for this block (at most two lines)
// over when, where and for whom, and "Gewijzigd" with the guests before the import changed
// them. model: a list with the roles line, subtitle and bookingId.
Card {
    id: block

    property string title
    property var model
    /// ImportChanges.marks: the unseen import changes by booking id.
    property var marks: ({})

    contentItem: Column {
        spacing: 6

        Label {
            bottomPadding: 4
            text: block.title
            font: Theme.titleSmall
        }
        Repeater {
            model: block.model
            delegate: Column {
                required property string line
                required property string subtitle
                required property int index
                required property var bookingId
                readonly property var mark: block.marks[String(bookingId)] ?? null
                width: parent.width
                spacing: 2
                topPadding: index > 0 ? 6 : 0

                Divider {
                    visible: index > 0
                    width: parent.width
                }
                Row {
                    width: parent.width
                    topPadding: index > 0 ? 6 : 0
                    spacing: 8
                    visible: line !== "" || mark !== null
                    Label {
                        width: parent.width - (blockMark.visible ? blockMark.width + 8 : 0)
                               - (oldGuests.visible ? oldGuests.width + 8 : 0)
                        text: line
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    OldValue {
                        id: oldGuests
                        text: mark && mark.attendeeCount !== "" ? mark.attendeeCount + " personen" : ""
                    }
                    ChangedMark {
                        id: blockMark
                        visible: mark !== null
                    }
                }
                Label {
                    width: parent.width
                    text: subtitle
                    font: Theme.bodySmall
                    color: Theme.mutedText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }
}
