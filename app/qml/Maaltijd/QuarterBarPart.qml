import QtQuick
import Dazururare.Controls

// One part of a quarter bar, its top and bottom corners rounded apart: each half shows its own
// rounded rectangle, clipped to that half. Drawn only when it has a height; its count inside
// when it is tall enough (the rule decides).
Item {
    id: part

    property color color
    property color textColor
    property int count
    property bool countInside: false
    property real topRadius: 0
    property real bottomRadius: 0

    visible: height > 0

    Item {
        id: upper
        anchors.top: parent.top
        width: parent.width
        height: parent.height / 2
        clip: true
        Rectangle {
            width: parent.width
            height: part.height
            radius: part.topRadius
            color: part.color
        }
    }
    Item {
        anchors.bottom: parent.bottom
        width: parent.width
        height: parent.height - upper.height
        clip: true
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: part.height
            radius: part.bottomRadius
            color: part.color
        }
    }
    Text {
        anchors.centerIn: parent
        visible: part.countInside
        text: part.count
        font.family: Theme.fontFamily
        font.pixelSize: 10
        font.weight: Font.Bold
        color: part.textColor
    }
}
