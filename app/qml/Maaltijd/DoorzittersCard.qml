import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// The bookings that run on several days and are on today: per booking its day band, what the
// monitor says over its room and organisation, and which day of the run it is. The rows are a
// doorzittersValue list; without any the card takes no room.
Card {
    id: card

    property var rows: []

    readonly property bool shown: !!rows && rows.length > 0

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
            model: card.shown ? card.rows : []
            delegate: Item {
                id: row
                required property var modelData
                width: parent.width
                implicitHeight: layout.implicitHeight

                Accessible.role: Accessible.StaticText
                Accessible.name: modelData.monitorText + ", " + modelData.subtitle + ", " + modelData.badgeText

                RowLayout {
                    id: layout
                    anchors.fill: parent
                    spacing: 12

                    DagBand {
                        marks: row.modelData.marks
                        text: row.modelData.badgeText
                    }
                    Column {
                        Layout.fillWidth: true
                        Text {
                            width: parent.width
                            text: row.modelData.monitorText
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
                            text: row.modelData.subtitle
                            font: Theme.bodySmall
                            color: Theme.mutedText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }
                    StatusPill {
                        text: row.modelData.badgeText
                        tone: "warn"
                        Accessible.ignored: true  // read with the row
                    }
                }
            }
        }

        DoorzittersLegend {
            width: parent.width
        }
    }
}
