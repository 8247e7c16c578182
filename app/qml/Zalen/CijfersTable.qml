import QtQuick
import Dazururare
import Dazururare.Controls

// A table of figures: a heading row and one row per record of `model`, a cell per role. A
// screen reader meets it as a table whose rows read each cell with its column's heading.
Column {
    id: table

    /// The table's name for a screen reader ("Per zaal").
    required property string name
    required property var columns
    /// The model's roles in the order of `columns`.
    required property var roles
    required property var model
    /// Shown instead of the rows when the model has none.
    property string emptyText: ""

    readonly property int rowCount: rows.count
    /// The headings as read out: without their soft hyphens.
    readonly property var names: columns.map(c => c.replace(/\u00ad/g, ""))
    // The first column (a day, a room, a name) gets twice the room of a number; a narrow window
    // scrolls the table sideways rather than squeeze its numbers.
    readonly property real innerWidth: Math.max(width, (columns.length + 1) * 68)
    readonly property real unit: innerWidth / (columns.length + 1)

    spacing: 0
    Accessible.role: Accessible.Table
    Accessible.name: table.name

    Text {
        width: table.width
        text: table.name
        color: Theme.text
        font: Theme.titleSmall
        bottomPadding: 4
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    Flickable {
        width: table.width
        height: inner.height
        contentWidth: inner.width
        contentHeight: inner.height
        clip: true
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentWidth > width
        ScrollBar.horizontal: ScrollBar {}

        Column {
            id: inner
            width: table.innerWidth

            Row {
                Accessible.role: Accessible.Row
                Accessible.name: table.names.join(", ")
                Repeater {
                    model: table.columns
                    delegate: Text {
                        required property string modelData
                        required property int index
                        width: index === 0 ? table.unit * 2 : table.unit
                        padding: 4
                        text: modelData
                        color: Theme.mutedText
                        font: Theme.labelMedium
                        wrapMode: Text.Wrap
                        horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                        Accessible.role: Accessible.ColumnHeader
                        Accessible.name: table.names[index]
                    }
                }
            }
            Divider {
                width: inner.width
            }

            Repeater {
                id: rows
                model: table.model
                delegate: Rectangle {
                    id: row
                    required property var model
                    required property int index
                    readonly property var cells: table.roles.map(role => String(row.model[role]))

                    width: inner.width
                    height: cellRow.height
                    color: index % 2 === 1 ? Theme.neutralSurface : "transparent"
                    Accessible.role: Accessible.Row
                    Accessible.name: cells.map((cell, i) => table.names[i] + ": " + cell).join(", ")

                    Row {
                        id: cellRow
                        Repeater {
                            model: row.cells
                            delegate: Text {
                                required property string modelData
                                required property int index
                                width: index === 0 ? table.unit * 2 : table.unit
                                padding: 4
                                text: modelData
                                color: Theme.text
                                font: Theme.bodyMedium
                                elide: Text.ElideRight
                                horizontalAlignment: index === 0 ? Text.AlignLeft : Text.AlignRight
                                Accessible.role: Accessible.Cell
                                Accessible.name: table.names[index] + ": " + modelData
                            }
                        }
                    }
                }
            }
        }
    }

    Label {
        width: table.width
        visible: rows.count === 0 && table.emptyText.length > 0
        topPadding: 8
        text: table.emptyText
        color: Theme.mutedText
    }
}
