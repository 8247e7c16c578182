import QtQuick
import Dazururare
import Dazururare.Controls

// One booking of a room's group: what the monitor says, then its times beside the organisation
// and, under that, the guests and M-number. The first and last rows of a group round its card.
Item {
    id: row

    required property var bookingId
    required property string title
    required property string times
    required property string organisation
    required property string guests
    required property bool firstInRoom
    required property bool lastInRoom

    objectName: "planningRow_" + bookingId
    implicitHeight: column.implicitHeight + 24

    Accessible.role: Accessible.StaticText
    Accessible.name: title + ", " + times + ", " + organisation + ", " + guests

    Rectangle {
        anchors.fill: parent
        radius: row.firstInRoom || row.lastInRoom ? Theme.cardRadius : 0
        color: Theme.card
        // Square where the group goes on.
        Rectangle {
            visible: row.firstInRoom && !row.lastInRoom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.cardRadius
            color: parent.color
        }
        Rectangle {
            visible: row.lastInRoom && !row.firstInRoom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: Theme.cardRadius
            color: parent.color
        }
        Divider {
            visible: !row.lastInRoom
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            anchors.rightMargin: 16
        }
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        anchors.topMargin: 12
        spacing: 4

        Label {
            width: parent.width
            text: row.title
            font.pixelSize: 15
            font.weight: Font.DemiBold
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            Accessible.ignored: true
        }
        Row {
            width: parent.width
            Label {
                width: parent.width / 3
                text: row.times
                font.pixelSize: 13
                font.weight: Font.DemiBold
                Accessible.ignored: true
            }
            Column {
                width: parent.width * 2 / 3
                Label {
                    width: parent.width
                    text: row.organisation
                    color: Theme.mutedText
                    font.pixelSize: 13
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                Label {
                    width: parent.width
                    text: row.guests
                    color: Theme.mutedText
                    font.pixelSize: 12
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
        }
    }
}
