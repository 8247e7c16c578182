import QtQuick
import Dazururare.Controls

// The days of a multi-day booking in a row, joined by short lines: the days gone, today, the
// days to come. The marks come from the rules (dayBand); text is what it reads, "dag 3 van 4".
// Always 72 wide, so the rows of a card line up: a long run is drawn smaller to fit.
Item {
    id: band

    property var marks: []
    property string text

    implicitWidth: 72
    implicitHeight: 19

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Row {
        id: row
        anchors.centerIn: parent
        scale: Math.min(1, band.width / Math.max(1, implicitWidth))

        Repeater {
            model: band.marks
            delegate: Row {
                required property var modelData
                required property int index

                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: index > 0
                    width: 6
                    height: 2
                    color: modelData.lineBeforePast ? circle.pastColor : circle.lineColor
                }
                DayCircle {
                    id: circle
                    anchors.verticalCenter: parent.verticalCenter
                    dayState: modelData.state
                    day: modelData.day
                }
            }
        }
    }
}
