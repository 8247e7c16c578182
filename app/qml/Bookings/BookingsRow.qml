import QtQuick
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// A booking of the list: its description (struck through and marked when cancelled) over its
// time, room, organisation and M-number; a tap opens its detail page.
T.AbstractButton {
    id: row

    required property var bookingId
    required property string title
    required property string line
    required property bool cancelled
    property bool first: false
    property bool last: false

    objectName: "bookingsRow_" + bookingId
    implicitHeight: column.implicitHeight + 24
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: title + (cancelled ? ", geannuleerd" : "") + ", " + line
    Accessible.onPressAction: ButtonActions.click(row)
    Keys.onReturnPressed: ButtonActions.click(row)
    Keys.onEnterPressed: ButtonActions.click(row)

    background: Rectangle {
        radius: row.first || row.last ? Theme.cardRadius : 0
        color: Theme.card
        Rectangle {
            visible: row.first && !row.last
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.cardRadius
            color: parent.color
        }
        Rectangle {
            visible: row.last && !row.first
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: Theme.cardRadius
            color: parent.color
        }
        StateLayer {
            color: Theme.text
            hovered: row.hovered
            pressed: row.down
            focused: row.visualFocus
        }
        Divider {
            visible: !row.last
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: 16
            anchors.rightMargin: 16
        }
    }
    contentItem: Item {
        Column {
            id: column
            anchors.left: parent.left
            anchors.right: chevron.left
            anchors.top: parent.top
            anchors.leftMargin: 16
            anchors.topMargin: 12
            spacing: 4
            Label {
                width: parent.width
                text: row.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
                font.strikeout: row.cancelled
                color: row.cancelled ? Theme.mutedText : Theme.text
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            StatusPill {
                visible: row.cancelled
                text: "Geannuleerd"
                tone: "danger"
            }
            Label {
                width: parent.width
                text: row.line
                color: Theme.mutedText
                font.pixelSize: 13
                elide: Text.ElideRight
            }
        }
        Icon {
            id: chevron
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron_right"
            color: Theme.mutedText
        }
    }
}
