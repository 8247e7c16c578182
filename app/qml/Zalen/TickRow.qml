import QtQuick
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// A line with a tick box in front: the glasses taken out, a checklist item, a box placed. Ticked
// it shows a green box and greys its text (struck through where the line asks for it); a tap
// asks for the other state. A subtitle (who ticked it, and when) goes under the text and is its
// description. A check box that stays checkable, as Qt 6.4 reads a button as one to a screen
// reader only then, but whose state follows ticked alone.
T.CheckBox {
    id: row

    property bool ticked: false
    property bool strikeWhenTicked: false
    property string subtitle
    readonly property color green: "#2F7A4F"

    checked: ticked
    nextCheckState: () => checkState
    implicitHeight: Math.max(36, texts.implicitHeight + 12)
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.CheckBox
    Accessible.name: text
    Accessible.description: subtitle
    Accessible.checkable: true
    Accessible.checked: ticked
    Accessible.onPressAction: ButtonActions.click(row)
    Accessible.onToggleAction: ButtonActions.click(row)
    Keys.onReturnPressed: ButtonActions.click(row)
    Keys.onEnterPressed: ButtonActions.click(row)
    Keys.onSpacePressed: ButtonActions.click(row)

    background: Rectangle {
        radius: 8
        color: "transparent"
        StateLayer {
            color: Theme.text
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
        Rectangle {
            id: box
            anchors.left: parent.left
            anchors.leftMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 18
            height: 18
            radius: 3
            color: row.ticked ? row.green : "transparent"
            border.width: row.ticked ? 0 : 2
            border.color: Theme.scheme.onSurfaceVariant
            Icon {
                anchors.centerIn: parent
                visible: row.ticked
                name: "check"
                filled: true
                size: 16
                color: "white"
            }
        }
        Column {
            id: texts
            anchors.left: box.right
            anchors.leftMargin: 12
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            Label {
                width: parent.width
                text: row.text
                wrapMode: Text.Wrap
                color: row.ticked ? Theme.mutedText : Theme.text
                font.pixelSize: 14
                font.strikeout: row.ticked && row.strikeWhenTicked
            }
            Label {
                objectName: "tickSubtitle"
                width: parent.width
                visible: row.subtitle !== ""
                text: row.subtitle
                color: Theme.mutedText
                font: Theme.bodySmall
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
        }
    }
}
