import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// A row of a list ordered by hand: its title (and a line under it), then its own buttons, up,
// down and delete. Up and down are off at the ends of the list. The buttons are named after
// the row, so a screen reader tells which row they act on.
RowLayout {
    id: row

    property string title
    property string subtitle
    property bool canMoveUp
    property bool canMoveDown
    default property alias leadingButtons: extra.data

    signal moveRequested(int step)
    signal deleteRequested()

    spacing: 4

    Column {
        Layout.fillWidth: true
        spacing: 2
        Label {
            width: parent.width
            text: row.title
            font: Theme.bodyLarge
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
        }
        Label {
            width: parent.width
            visible: row.subtitle !== ""
            text: row.subtitle
            font: Theme.bodySmall
            color: Theme.mutedText
        }
    }
    Row {
        id: extra
    }
    IconButton {
        objectName: "upButton"
        iconName: "arrow_upward"
        toolTip: "Omhoog"
        Accessible.name: "Omhoog: " + row.title
        enabled: row.canMoveUp
        onClicked: row.moveRequested(-1)
    }
    IconButton {
        objectName: "downButton"
        iconName: "arrow_downward"
        toolTip: "Omlaag"
        Accessible.name: "Omlaag: " + row.title
        enabled: row.canMoveDown
        onClicked: row.moveRequested(1)
    }
    IconButton {
        objectName: "deleteButton"
        iconName: "delete"
        toolTip: "Verwijderen"
        Accessible.name: "Verwijderen: " + row.title
        onClicked: row.deleteRequested()
    }
}
