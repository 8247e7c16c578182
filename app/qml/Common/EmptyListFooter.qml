import QtQuick
import Dazururare.Controls

// The footer of a list that says so when it has no rows: its text, centred in the height the
// header leaves, and otherwise room below the last row (enough for a floating button).
Item {
    id: footer

    /// "Geen voorwerpen."; the text's objectName lets tests find it.
    property string text
    property string textName
    /// Below the last row.
    property real room: 24
    /// The empty list's footer is at least this high.
    property real minimumHeight: 0
    /// The text's width on a wide list; it wraps within it.
    property real textWidth: -1

    readonly property ListView list: ListView.view
    readonly property bool empty: list.count === 0

    width: list.width
    height: empty ? Math.max(minimumHeight, emptyText.implicitHeight,
                             list.height - (list.headerItem ? list.headerItem.height : 0))
                  : room

    Label {
        id: emptyText
        objectName: footer.textName
        anchors.centerIn: parent
        width: footer.textWidth >= 0 ? Math.min(parent.width - 48, footer.textWidth) : implicitWidth
        horizontalAlignment: Text.AlignHCenter
        visible: footer.empty
        text: footer.text
        color: Theme.mutedText
    }
}
