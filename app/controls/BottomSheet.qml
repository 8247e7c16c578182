import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A modal bottom sheet: slides up over a scrim, at most 640 wide and 90 % of the window high,
// with a drag handle on top. Escape, a tap on the scrim or dragging the handle down closes it.
// It takes the focus on opening, so Tab moves through its content. The content (the default
// children) is laid out in a column as wide as the sheet.
T.Popup {
    id: sheet

    /// Shown above the content and the sheet's accessible name.
    property string title
    property font titleFont: Theme.titleLarge
    default property alias body: content.data

    parent: T.Overlay.overlay
    // The popup's own item is the dialog a screen reader finds: it carries the title. It is named
    // once shown, so that nothing of it is read while it fades in.
    onOpened: contentItem.parent.Accessible.name = Qt.binding(() => sheet.title)
    modal: true
    focus: true
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    width: parent ? Math.min(parent.width, 640) : 0
    height: Math.min(implicitHeight, parent ? parent.height * 0.9 : implicitHeight)
    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? parent.height - height : 0
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 24
    rightPadding: 24
    topPadding: 36
    bottomPadding: 24

    contentItem: Column {
        spacing: 16

        Label {
            visible: sheet.title !== ""
            width: parent.width
            text: sheet.title
            font: sheet.titleFont
        }
        Column {
            id: content
            width: parent.width
            spacing: 12
        }
    }

    background: Rectangle {
        color: Theme.scheme.surfaceContainerLow
        radius: 28
        // Only the top corners are round.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 28
            color: parent.color
        }
        Item {
            // The handle, with room to grab it.
            width: 64
            height: 36
            anchors.horizontalCenter: parent.horizontalCenter

            Rectangle {
                anchors.centerIn: parent
                width: 32
                height: 4
                radius: 2
                color: Theme.scheme.onSurfaceVariant
                opacity: 0.4
            }
            DragHandler {
                id: handleDrag
                target: null
                xAxis.enabled: false
                onActiveChanged: {
                    if (!active && translation.y > 48)
                        sheet.close()
                }
            }
        }
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }
}
