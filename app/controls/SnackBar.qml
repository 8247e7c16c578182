import QtQuick
import Dazururare.Controls

// A snack bar at the bottom of its parent: show(text) replaces what it shows and hides it again
// after a while.
Rectangle {
    id: bar

    property string text
    property int timeout: 4000

    function show(message) {
        text = message
        shown = true
        hideTimer.restart()
    }
    function hide() {
        shown = false
    }

    property bool shown: false

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    anchors.bottom: parent ? parent.bottom : undefined
    anchors.bottomMargin: shown ? 16 : -height
    width: Math.min(parent ? parent.width - 32 : 600, 600)
    implicitHeight: Math.max(48, message.implicitHeight + 28)
    radius: 4
    color: Theme.scheme.inverseSurface
    visible: anchors.bottomMargin > -height
    z: 1000

    Behavior on anchors.bottomMargin { NumberAnimation { duration: 180; easing.type: Easing.OutCubic } }

    Label {
        id: message
        anchors.left: parent.left
        anchors.right: close.left
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        text: bar.text
        wrapMode: Text.Wrap
        font: Theme.bodyMedium
        color: Theme.scheme.onInverseSurface
    }
    IconButton {
        id: close
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        iconName: "close"
        toolTip: "Sluiten"
        foreground: Theme.scheme.onInverseSurface
        onClicked: bar.hide()
    }
    Timer {
        id: hideTimer
        interval: bar.timeout
        onTriggered: bar.hide()
    }
}
