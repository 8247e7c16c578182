import QtQuick
import QtQuick.Window
import Dazururare
import Dazururare.Controls

// The application window; its home is the auth gate.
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

    AuthGate {
        anchors.fill: parent
        shell: Component { AppShell {} }
    }

    NotifierSnackBar {}
}
