import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// The bookings that run on several days and are on today: per booking its day band, what the
// monitor says over its room and organisation, and which day of the run it is. The rows are a
// doorzittersValue list; without any the card takes no room. A busy day shows its first few
// runs and a button for the rest, so the page's own list still starts on the first screen.
Card {
    id: card

    property var rows: []
    /// How many runs show before "Alle … tonen".
    property int collapsedCount: 4
    property bool expanded: false

    readonly property bool shown: !!rows && rows.length > 0
    readonly property bool collapses: shown && rows.length > collapsedCount + 1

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
            model: !card.shown ? [] : card.collapses && !card.expanded
                                       ? card.rows.slice(0, card.collapsedCount) : card.rows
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

        TextButton {
            objectName: "doorzittersMore"
            visible: card.collapses
            text: card.expanded ? "Minder tonen" : "Alle " + card.rows.length + " doorzitters tonen"
            onClicked: card.expanded = !card.expanded
        }

        DoorzittersLegend {
            width: parent.width
        }
    }
}
