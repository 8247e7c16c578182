import QtQuick
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// A task of a room ("Schoonmaak", "Zetten"): the label on the left, its status or why it waits
// on the right, on the shown colour; a tap moves the task on while it can be worked on. Who
// changed it last, and when, is the subtitle under the label and the row's description; by when
// it is due ("Klaar vóór 12:30", or "Te laat · 25 min" in the error colour) is the line below.
T.AbstractButton {
    id: row

    /// { text, color, tappable, mark, due, late } from the page model.
    required property var task

    enabled: task.tappable
    implicitHeight: Math.max(44, texts.implicitHeight + 12)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Button
    Accessible.name: text + ": " + task.text
    Accessible.description: [task.due, task.mark].filter(line => line !== "").join(", ")
    Accessible.onPressAction: ButtonActions.click(row)
    Keys.onReturnPressed: ButtonActions.click(row)
    Keys.onEnterPressed: ButtonActions.click(row)
    Keys.onSpacePressed: ButtonActions.click(row)

    background: Rectangle {
        radius: 10
        color: Qt.rgba(row.task.color.r, row.task.color.g, row.task.color.b,
                       row.task.tappable ? 0.14 : 0.07)
        StateLayer {
            color: row.task.color
            hovered: row.hovered
            pressed: row.down
            focused: row.visualFocus
        }
        FocusRing {
            shown: row.visualFocus
            cornerRadius: parent.radius
        }
    }
    contentItem: Item {
        Column {
            id: texts
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.right: status.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            Label {
                width: parent.width
                text: row.text
                font.pixelSize: 14
                font.weight: Font.Medium
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
            Label {
                objectName: "taskSubtitle"
                width: parent.width
                visible: row.task.mark !== ""
                text: row.task.mark
                color: Theme.mutedText
                font: Theme.bodySmall
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
            Label {
                objectName: "taskDue"
                width: parent.width
                visible: row.task.due !== ""
                text: row.task.due
                color: row.task.late ? Tones.readable(row.task.color) : Theme.mutedText
                font.pixelSize: 12
                font.weight: row.task.late ? Font.Bold : Font.Normal
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
        }
        Label {
            id: status
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: row.task.text
            color: Tones.readable(row.task.color)
            font.pixelSize: 14
            font.weight: Font.Bold
        }
    }
}
