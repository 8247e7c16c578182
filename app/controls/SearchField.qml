import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A dense, stadium-shaped search field: a search icon, the placeholder while empty and a clear
// button once there is text. Named by its placeholder.
T.TextField {
    id: control

    implicitWidth: 280
    implicitHeight: 40
    leftPadding: 44
    rightPadding: clearButton.visible ? 44 : 16
    topPadding: 8
    bottomPadding: 8
    font: Theme.bodyLarge
    color: Theme.text
    selectionColor: Theme.scheme.primaryContainer
    selectedTextColor: Theme.scheme.onPrimaryContainer
    placeholderTextColor: Theme.mutedText
    verticalAlignment: TextInput.AlignVCenter
    selectByMouse: true
    opacity: enabled ? 1 : 0.38

    Accessible.name: placeholderText
    // Escape empties a filled field before anything around it reacts.
    Keys.onEscapePressed: event => {
        event.accepted = text.length > 0
        clear()
    }

    background: Rectangle {
        radius: height / 2
        color: Theme.scheme.surfaceContainerHigh
        border.width: control.activeFocus ? Theme.fieldFocusedBorderWidth : 0
        border.color: Theme.fieldFocusedBorder

        Icon {
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            name: "search"
            size: 20
            color: Theme.scheme.onSurfaceVariant
        }
        Text {
            // Drawn here rather than by the field, so it stays clear of the icon's padding.
            x: control.leftPadding
            width: parent.width - control.leftPadding - control.rightPadding
            anchors.verticalCenter: parent.verticalCenter
            visible: control.text.length === 0 && control.preeditText.length === 0
            text: control.placeholderText
            font: control.font
            color: control.placeholderTextColor
            elide: Text.ElideRight
        }
    }

    IconButton {
        id: clearButton
        objectName: "clearButton"
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
        padding: 8
        visible: control.text.length > 0
        iconName: "close"
        foreground: Theme.scheme.onSurfaceVariant
        toolTip: "Wissen"
        onClicked: {
            control.clear()
            control.forceActiveFocus()
        }
    }
}
