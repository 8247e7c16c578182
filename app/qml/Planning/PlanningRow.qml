import QtQuick
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// One booking of a room's group: what the monitor says, then its times beside the organisation
// and, under that, the guests and M-number. The first and last rows of a group round its card.
// A tap opens the booking's detail page.
T.AbstractButton {
    id: row

    required property var bookingId
    required property string title
    required property string times
    required property string organisation
    required property string guests
    required property bool firstInRoom
    required property bool lastInRoom
    /// The import's changes of this booking the user has not seen (ImportChanges.marks), or null.
    property var importMark: null

    objectName: "planningRow_" + bookingId
    implicitHeight: column.implicitHeight + 24
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: title + (importMark ? ", gewijzigd" : "") + ", " + times
                     + (importMark && importMark.times !== "" ? ", eerder " + importMark.times : "")
                     + ", " + organisation + ", " + guests
    Accessible.onPressAction: ButtonActions.click(row)
    Keys.onReturnPressed: ButtonActions.click(row)
    Keys.onEnterPressed: ButtonActions.click(row)

    background: Rectangle {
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
        StateLayer {
            color: Theme.text
            hovered: row.hovered
            pressed: row.down
            focused: row.visualFocus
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

    contentItem: Item {
        Column {
            id: column
            anchors.left: parent.left
            anchors.right: chevron.left
            anchors.top: parent.top
            anchors.leftMargin: 16
            anchors.topMargin: 12
            spacing: 4

            Row {
                width: parent.width
                spacing: 8
                Label {
                    width: parent.width - (changedMark.visible ? changedMark.width + 8 : 0)
                    text: row.title
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                ChangedMark {
                    id: changedMark
                    visible: row.importMark !== null
                    Accessible.ignored: true
                }
            }
            Row {
                width: parent.width
                Column {
                    width: parent.width / 3
                    Label {
                        width: parent.width
                        text: row.times
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        Accessible.ignored: true
                    }
                    OldValue {
                        text: row.importMark ? row.importMark.times : ""
                        font.pixelSize: 12
                        Accessible.ignored: true
                    }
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
