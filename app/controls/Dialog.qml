import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A modal dialog: title, content (the default children) and actions at the bottom right.
T.Dialog {
    id: control

    /// The buttons at the bottom, e.g. [TextButton { text: "Sluiten" }].
    default property alias body: content.data
    property alias actions: actionRow.data

    parent: T.Overlay.overlay
    // The popup's own item is the dialog a screen reader finds: it carries the title. It is named
    // once shown, so that nothing of it is read while it fades in.
    onOpened: contentItem.parent.Accessible.name = Qt.binding(() => control.title)
    anchors.centerIn: parent
    modal: true
    // With the focus, Escape closes it.
    focus: true
    width: Math.min(implicitWidth, parent ? parent.width - 48 : implicitWidth)
    implicitWidth: Math.max(280, Math.min(560, implicitContentWidth + leftPadding + rightPadding))
    implicitHeight: implicitHeaderHeight + implicitContentHeight + implicitFooterHeight + topPadding + bottomPadding
    padding: 24
    topPadding: 16
    bottomPadding: 8

    header: Text {
        visible: control.title !== ""
        text: control.title
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        font: Theme.headlineSmall
        color: Theme.text
        wrapMode: Text.Wrap
        leftPadding: 24
        rightPadding: 24
        topPadding: 24
    }
    contentItem: Column {
        id: content
        spacing: 12
    }
    footer: Item {
        implicitHeight: actionRow.children.length > 0 ? actionRow.implicitHeight + 24 : 0
        Row {
            id: actionRow
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 20
            spacing: 8
        }
    }
    background: Rectangle {
        radius: 28
        color: Theme.scheme.surfaceContainerHigh
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }
    T.Overlay.modeless: Rectangle { color: "transparent" }

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }
}
