import QtQuick
import Dazururare
import Dazururare.Controls

// Guests per quarter hour, counted from the bookings: a tile per quarter with the number of
// guests over its time. quarters: a list with the roles count and timeText, in time order.
Card {
    id: block

    property string title
    property var quarters
    readonly property int quarterCount: quarters ? quarters.count : 0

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
            visible: block.quarterCount === 0
            text: "Geen gemeenschappelijke lunch/diner."
            color: Theme.mutedText
        }
        Flow {
            width: parent.width
            spacing: 8
            visible: block.quarterCount > 0

            Repeater {
                model: block.quarters
                delegate: Rectangle {
                    id: quarter
                    required property int count
                    required property string timeText
                    width: Math.max(72, tile.implicitWidth + 24)
                    height: tile.implicitHeight + 16
                    radius: 10
                    color: Theme.dark ? "#FF162224" : "#FFEEF3F3"

                    Accessible.role: Accessible.StaticText
                    Accessible.name: timeText + ": " + count + " gasten"

                    Column {
                        id: tile
                        anchors.centerIn: parent
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: quarter.count
                            font.family: Theme.displayFontFamily
                            font.pixelSize: 22
                            font.weight: Font.DemiBold
                            color: Theme.text
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: quarter.timeText
                            font: Theme.bodySmall
                            color: Theme.mutedText
                        }
                    }
                }
            }
        }
    }
}
