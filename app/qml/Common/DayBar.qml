import QtQuick
import Dazururare
import Dazururare.Controls

// The day a page shows, with a chevron for the day before and the day after; the day itself
// opens the date picker. A page that shows no future (the daily report) turns "Volgende dag" off.
Item {
    id: bar

    property string text
    property bool nextEnabled: true
    signal previousRequested()
    signal nextRequested()
    signal pickRequested()

    objectName: "dayBar"
    implicitHeight: 48

    IconButton {
        objectName: "previousDay"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        iconName: "chevron_left"
        toolTip: "Vorige dag"
        onClicked: bar.previousRequested()
    }
    TextButton {
        objectName: "pickDay"
        anchors.centerIn: parent
        text: bar.text
        font.weight: Font.DemiBold
        onClicked: bar.pickRequested()
    }
    IconButton {
        objectName: "nextDay"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        iconName: "chevron_right"
        toolTip: "Volgende dag"
        enabled: bar.nextEnabled
        onClicked: bar.nextRequested()
    }
}
