import QtQuick
import QtQuick.Window
import Dazururare
import Dazururare.Controls

Window {
    id: window

    width: 1280
    height: 800
    minimumWidth: 360
    minimumHeight: 480
    visible: true
    title: "dazuRurare"
    color: Theme.background

    Behavior on color { ColorAnimation { duration: Theme.changeDuration } }

    ControlGallery {
        anchors.fill: parent
    }

    NotifierSnackBar {}
}
