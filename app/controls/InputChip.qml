import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// An input chip: a value the user entered, with a delete cross that removes it. The chip is
// read out as its text; the cross is a button named "<deleteToolTip>".
Rectangle {
    id: control

    property string text
    property font font: Qt.font({ family: Theme.fontFamily, pixelSize: 14 })
    property string deleteToolTip: "Verwijderen"
    signal removeRequested()

    implicitWidth: label.implicitWidth + 12 + 4 + cross.width + 4
    implicitHeight: 32
    radius: 8
    color: Theme.chipBackground
    border.width: 1
    border.color: Theme.chipBorder

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    Text {
        id: label
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: control.text
        font: control.font
        color: Theme.chipLabel
    }
    IconButton {
        id: cross
        objectName: "chipDelete"
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        height: 24
        padding: 3
        iconName: "close"
        foreground: Theme.chipLabel
        toolTip: control.deleteToolTip
        onClicked: control.removeRequested()
    }
}
