import QtQuick
import Dazururare.Controls

// One row's piece of a section card: the card's colour edge to edge, rounded at the top for the
// section's heading and at the bottom for its last row, which also leaves the gap to the next card.
Item {
    id: slice

    property bool roundTop: false
    property bool roundBottom: false
    readonly property int gap: roundBottom ? 12 : 0
    default property alias sliceContent: inner.data

    implicitHeight: inner.childrenRect.height + (roundTop ? 12 : 0) + (roundBottom ? 8 : 0) + gap

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: slice.gap
        radius: (slice.roundTop || slice.roundBottom) ? Theme.cardRadius : 0
        color: Theme.card

        // Square off the corners that join the neighbouring rows.
        Rectangle {
            visible: slice.roundTop !== slice.roundBottom
            anchors.left: parent.left
            anchors.right: parent.right
            height: Math.min(parent.height, Theme.cardRadius)
            y: slice.roundTop ? parent.height - height : 0
            color: parent.color
        }
    }
    Item {
        id: inner
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: slice.roundTop ? 12 : 0
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        height: childrenRect.height
    }
}
