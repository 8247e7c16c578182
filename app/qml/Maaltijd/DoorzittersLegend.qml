import QtQuick
import Dazururare
import Dazururare.Controls

// What the day band's marks mean.
Flow {
    spacing: 14

    Repeater {
        model: [{ state: "past", text: "geweest" }, { state: "today", text: "vandaag" },
                { state: "toCome", text: "nog te komen" }]
        delegate: Row {
            required property var modelData
            spacing: 5
            DayCircle {
                anchors.verticalCenter: parent.verticalCenter
                dayState: parent.modelData.state
                size: 10
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: parent.modelData.text
                font: Theme.bodySmall
                color: Theme.mutedText
            }
        }
    }
}
