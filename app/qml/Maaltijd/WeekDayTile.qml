import QtQuick
import Dazururare.Controls

// A day of the week tab: its label over the lunches and dinners the server expects. Today is
// outlined in teal; a day the location is closed is dimmed. day is a WeekTabModel.days row (its
// delegate's model).
Rectangle {
    id: tile

    property var day: ({})

    readonly property color teal: "#FF0D5257"

    implicitHeight: content.implicitHeight + 16
    radius: 12
    clip: true
    opacity: day.open ? 1 : 0.45
    color: day.today ? Qt.rgba(teal.r, teal.g, teal.b, 0.07) : Theme.neutralSurface
    border.width: day.today ? 1.4 : 1
    border.color: day.today ? teal : Theme.scheme.outlineVariant

    Accessible.role: Accessible.StaticText
    Accessible.name: day.label + ", lunch " + day.lunchCount + ", diner " + day.dinnerCount
                     + (day.open ? "" : ", gesloten")

    Column {
        id: content
        anchors.fill: parent
        anchors.margins: 8
        spacing: 0

        Text {
            width: parent.width
            text: tile.day.label
            font: Theme.labelSmall
            color: Theme.mutedText
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Item { width: 1; height: 6 }
        Text {
            text: "Lunch"
            font: Theme.labelSmall
            color: Theme.mutedText
        }
        Text {
            text: tile.day.lunchCount
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Bold
            color: Theme.text
        }
        Text {
            text: "Diner"
            font: Theme.labelSmall
            color: Theme.mutedText
        }
        Text {
            text: tile.day.dinnerCount
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Bold
            color: Theme.text
        }
    }
}
