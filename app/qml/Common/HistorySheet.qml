import QtQuick
import Dazururare
import Dazururare.Controls

// The change history of one record: a bottom sheet with the title, and per change its summary
// over "16-12-2026 14:05 · Anna de Vries", in a list at most 400 high that scrolls; without
// changes "Nog geen wijzigingen.". Any page shows it with a ChangeHistory's title and entries.
BottomSheet {
    id: sheet

    /// Rows with the roles summary and subtitle.
    property var entries

    objectName: "historySheet"
    titleFont: Qt.font({ family: Theme.fontFamily, pixelSize: 16, weight: Font.Bold })

    Label {
        objectName: "historyEmpty"
        visible: !sheet.entries || sheet.entries.count === 0
        width: parent.width
        text: "Nog geen wijzigingen."
        color: Theme.mutedText
    }

    ListView {
        id: list
        objectName: "historyList"
        visible: count > 0
        width: parent.width
        height: Math.min(contentHeight, 400)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: sheet.entries
        ScrollBar.vertical: ScrollBar {}

        delegate: HistoryRow {
            width: list.width
        }
    }
}
