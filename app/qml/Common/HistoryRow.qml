import QtQuick
import Dazururare
import Dazururare.Controls

// One change of a record's history: its summary over "16-12-2026 14:05 · Anna de Vries", a
// divider above every row but the first. The history sheet and a booking's "Historie" show the
// same rows.
Column {
    id: row

    required property int index
    required property string summary
    required property string subtitle

    topPadding: 8
    bottomPadding: 8
    spacing: 2

    Divider {
        visible: row.index > 0
        width: parent.width
    }
    Label {
        width: parent.width - 16
        text: row.summary
        font: Theme.bodyMedium
    }
    Label {
        width: parent.width - 16
        text: row.subtitle
        font: Theme.bodySmall
        color: Theme.mutedText
    }
}
