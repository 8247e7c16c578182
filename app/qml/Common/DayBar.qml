import QtQuick
import Dazururare
import Dazururare.Controls

// The day a page shows (its view-model's DayBarModel), with a chevron for the day before and the
// day after; the day itself opens the date picker. A page that shows no future (the daily report)
// has "Volgende dag" off on today.
Item {
    id: bar

    required property DayBarModel model
    signal pickRequested()

    objectName: "dayBar"
    implicitHeight: 48

    IconButton {
        objectName: "previousDay"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        iconName: "chevron_left"
        toolTip: "Vorige dag"
        onClicked: bar.model.previousDay()
    }
    TextButton {
        objectName: "pickDay"
        anchors.centerIn: parent
        text: bar.model.text
        font.weight: Font.DemiBold
        onClicked: bar.pickRequested()
    }
    IconButton {
        objectName: "nextDay"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        iconName: "chevron_right"
        toolTip: "Volgende dag"
        enabled: bar.model.nextEnabled
        onClicked: bar.model.nextDay()
    }
}
