import QtQuick
import Dazururare
import Dazururare.Controls

// Guests per quarter hour, counted from the bookings: a tile per quarter with the number of
// guests over its time. quarters: [{ count, timeText }] in time order.
Card {
    id: block

    property string title
    property var quarters: []

    contentItem: Column {
        spacing: 10

        Label {
            text: block.title
            font.family: Theme.fontFamily
            font.pixelSize: 13
            font.weight: Font.Bold
            font.letterSpacing: 0.4
        }
        Label {
            visible: block.quarters.length === 0
            text: "Geen gemeenschappelijke lunch/diner."
            color: Theme.mutedText
        }
        Flow {
            width: parent.width
            spacing: 8
            visible: block.quarters.length > 0

            Repeater {
                model: block.quarters
                delegate: Rectangle {
                    required property var modelData
                    width: Math.max(72, tile.implicitWidth + 24)
                    height: tile.implicitHeight + 16
                    radius: 10
                    color: Theme.dark ? "#FF162224" : "#FFEEF3F3"

                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.timeText + ": " + modelData.count + " gasten"

                    Column {
                        id: tile
                        anchors.centerIn: parent
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.count
                            font.family: Theme.displayFontFamily
                            font.pixelSize: 22
                            font.weight: Font.DemiBold
                            color: Theme.text
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.timeText
                            font: Theme.bodySmall
                            color: Theme.mutedText
                        }
                    }
                }
            }
        }
    }
}
