import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// The bookings that run on several days and are on today: per booking its day band, what the
// monitor says over its room and organisation, and which day of the run it is. The page's
// DoorzittersModel holds the rows and how many show (a busy day folds); without any rows the
// card takes no room.
Card {
    id: card

    property DoorzittersModel doorzitters

    readonly property bool shown: !!doorzitters && doorzitters.rows.count > 0

    objectName: "doorzittersCard"
    visible: shown
    implicitHeight: shown ? implicitContentHeight + topPadding + bottomPadding : 0

    contentItem: Column {
        spacing: 12

        Label {
            text: "Doorzitters"
            font: Theme.titleSmall
        }

        Repeater {
            model: card.doorzitters ? card.doorzitters.rows : null
            delegate: Item {
                id: row
                required property int index
                required property string monitorText
                required property string subtitle
                required property string badgeText
                required property var marks
                width: parent.width
                visible: index < card.doorzitters.shownRows
                implicitHeight: layout.implicitHeight

                Accessible.role: Accessible.StaticText
                Accessible.name: monitorText + ", " + subtitle + ", " + badgeText

                RowLayout {
                    id: layout
                    anchors.fill: parent
                    spacing: 12

                    DagBand {
                        marks: row.marks
                        text: row.badgeText
                    }
                    Column {
                        Layout.fillWidth: true
                        Text {
                            width: parent.width
                            text: row.monitorText
                            font.family: Theme.fontFamily
                            font.pixelSize: 14
                            font.weight: Font.DemiBold
                            color: Theme.text
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            width: parent.width
                            visible: text !== ""
                            text: row.subtitle
                            font: Theme.bodySmall
                            color: Theme.mutedText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    StatusPill {
                        text: row.badgeText
                        tone: "warn"
                        Accessible.ignored: true  // read with the row
                    }
                }
            }
        }

        TextButton {
            objectName: "doorzittersMore"
            visible: card.shown && card.doorzitters.folds
            text: card.shown ? card.doorzitters.toggleText : ""
            onClicked: card.doorzitters.expanded = !card.doorzitters.expanded
        }

        DoorzittersLegend {
            width: parent.width
        }
    }
}
