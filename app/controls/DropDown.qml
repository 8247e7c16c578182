import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A dense outlined drop-down over a list of texts: the chosen one in the field (cut off with an
// ellipsis), the list in a popup. Named by its label; Space, Enter and Alt+Down open it, the
// arrow keys choose. `activated(index)` follows a choice by the user only.
T.ComboBox {
    id: control

    property string label

    implicitWidth: 280
    implicitHeight: 44
    leftPadding: 12
    rightPadding: 40
    font: Theme.bodyLarge
    focusPolicy: Qt.StrongFocus
    opacity: enabled ? 1 : 0.38

    Accessible.role: Accessible.ComboBox
    Accessible.name: label
    Accessible.description: displayText
    // Opened on the key's release: the combo box itself takes the release of an open list as
    // the choice, so opening on the press would choose at once.
    Keys.onReleased: event => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && !popup.visible) {
            popup.open()
            event.accepted = true
        }
    }

    delegate: T.ItemDelegate {
        id: choice
        required property int index
        required property var modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        implicitHeight: 40
        leftPadding: 12
        rightPadding: 12
        highlighted: control.highlightedIndex === index
        text: modelData
        Accessible.role: Accessible.ListItem
        Accessible.name: text
        contentItem: Text {
            text: choice.text
            font: control.font
            color: Theme.text
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: control.currentIndex === choice.index ? Theme.scheme.secondaryContainer : "transparent"
            StateLayer {
                color: Theme.text
                hovered: choice.highlighted || choice.hovered
                pressed: choice.down
            }
        }
    }

    contentItem: Text {
        text: control.displayText
        font: control.font
        color: Theme.text
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
    indicator: Icon {
        x: control.width - width - 10
        anchors.verticalCenter: parent.verticalCenter
        name: "arrow_drop_down"
        color: Theme.scheme.onSurfaceVariant
    }
    background: Rectangle {
        radius: 4
        color: "transparent"
        border.width: control.activeFocus ? Theme.fieldFocusedBorderWidth : 1
        border.color: control.activeFocus ? Theme.fieldFocusedBorder : Theme.scheme.outline
        Text {
            // The label sits on the outline, as an outlined field's does.
            x: 8
            y: -height / 2
            leftPadding: 4
            rightPadding: 4
            visible: control.label !== ""
            text: control.label
            font: Theme.bodySmall
            color: Theme.mutedText
            Rectangle {
                z: -1
                anchors.fill: parent
                color: Theme.scheme.surfaceContainerHigh
            }
        }
    }
    popup: T.Popup {
        y: control.height
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + 16, 320)
        topPadding: 8
        bottomPadding: 8
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.delegateModel
            currentIndex: control.highlightedIndex
            ScrollBar.vertical: ScrollBar {}
        }
        background: Rectangle {
            radius: 4
            color: Theme.scheme.surfaceContainer
            border.width: 1
            border.color: Theme.scheme.outlineVariant
        }
    }
}
