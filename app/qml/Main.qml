import QtQuick
import QtQuick.Window
import Dazururare.Controls

Window {
    id: window

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "dazuRurare"
    color: Theme.dark ? "#10191A" : "#F5F8F8"

    FilledButton {
        anchors.centerIn: parent
        text: "dazuRurare"
    }
}
