import QtQuick
import Dazururare
import Dazururare.Controls

// One row of the report: a section's heading with its "Af"/"Open" chip, a tick-box item, a text
// item, a point, or "Punt toevoegen". Every change goes to the page model; nothing here changes
// a value before the server answers, except what is typed into a text item's field.
CardSlice {
    id: row

    required property DagverslagPageModel pageModel
    required property var rowId
    required property var sectionId
    required property string kind
    required property string text
    required property bool on
    required property string assignee
    /// Who added a point and when, "Anna de Vries · 09:12"; empty without the mark.
    required property string added
    required property bool important
    required property bool readOnly
    /// Nothing is changed: the report is closed, or the server cannot be reached.
    readonly property bool locked: row.readOnly || row.pageModel.readOnly
    required property bool dividerBelow
    required property bool lastInCard

    signal addPointRequested(var sectionId)
    signal editPointRequested(var pointId)
    signal assigneeRequested(var pointId)

    readonly property color grey: "#757575"

    roundTop: kind === "section"
    roundBottom: lastInCard

    Loader {
        width: parent.width
        sourceComponent: ({ section: sectionRow, checkItem: checkRow, textItem: textRow,
                            point: pointRow, addPoint: addRow })[row.kind]
    }

    Component {
        id: sectionRow
        Item {
            implicitHeight: Math.max(title.implicitHeight, chip.implicitHeight) + 4
            Label {
                id: title
                anchors.left: parent.left
                anchors.right: chip.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                text: row.text
                font.pixelSize: 16
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                Accessible.role: Accessible.Heading
            }
            Chip {
                id: chip
                objectName: "sectionStatus_" + row.rowId
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: row.on ? "Af" : "Open"
                Accessible.name: row.text + ": " + text
                checkable: false
                checked: row.on
                enabled: !row.locked
                onClicked: row.pageModel.toggleSection(row.rowId)
            }
        }
    }

    Component {
        id: checkRow
        Column {
            CheckBox {
                objectName: "item_" + row.rowId
                x: -8
                width: parent.width + 8
                followsAnswer: true
                checked: row.on
                enabled: !row.locked
                text: row.text
                font.pixelSize: 14
                onClicked: row.pageModel.setItemChecked(row.rowId, !row.on)
            }
            Divider { width: parent.width; visible: row.dividerBelow }
        }
    }

    Component {
        id: textRow
        Column {
            spacing: 4
            Row {
                width: parent.width
                height: field.height + 8
                spacing: 8
                Label {
                    width: 130
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.text
                    font.pixelSize: 14
                    wrapMode: Text.Wrap
                }
                TextField {
                    id: field
                    objectName: "itemText_" + row.rowId
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 138 - 8
                    implicitHeight: 40
                    topPadding: 8
                    bottomPadding: 8
                    font.pixelSize: 14
                    enabled: !row.locked
                    Accessible.name: row.text
                    // The field is bound to its item by id: it is filled when it shows an item,
                    // and from then on keeps its own content.
                    function fill() { text = row.pageModel.itemText(row.rowId) }
                    Component.onCompleted: fill()
                    Connections {
                        target: row
                        function onRowIdChanged() { field.fill() }
                    }
                    onTextEdited: row.pageModel.typeItemText(row.rowId, text)
                }
            }
            Divider { width: parent.width; visible: row.dividerBelow }
        }
    }

    Component {
        id: pointRow
        Item {
            implicitHeight: Math.max(40, lines.implicitHeight + 8)
            CheckBox {
                id: done
                objectName: "pointDone_" + row.rowId
                anchors.left: parent.left
                anchors.leftMargin: -8
                anchors.verticalCenter: parent.verticalCenter
                followsAnswer: true
                checked: row.on
                enabled: !row.locked
                Accessible.name: "Afgehandeld: " + row.text
                onClicked: row.pageModel.togglePointDone(row.rowId)
            }
            Column {
                id: lines
                anchors.left: done.right
                anchors.right: buttons.left
                anchors.verticalCenter: parent.verticalCenter
                Label {
                    objectName: "pointText_" + row.rowId
                    width: parent.width
                    text: row.text
                    font.pixelSize: 14
                    font.strikeout: row.on
                    color: row.on ? row.grey : Theme.text
                    wrapMode: Text.Wrap
                    // The text opens the point's edit dialog, by a tap, Enter or Space.
                    activeFocusOnTab: !row.locked
                    Accessible.role: Accessible.Button
                    Accessible.name: text
                    Accessible.description: "Punt bewerken"
                    Accessible.onPressAction: if (!row.locked) row.editPointRequested(row.rowId)
                    Keys.onReturnPressed: row.editPointRequested(row.rowId)
                    Keys.onEnterPressed: row.editPointRequested(row.rowId)
                    Keys.onSpacePressed: row.editPointRequested(row.rowId)
                    FocusRing {
                        shown: parent.activeFocus
                        cornerRadius: 4
                    }
                    TapHandler {
                        enabled: !row.locked
                        onTapped: row.editPointRequested(row.rowId)
                    }
                    HoverHandler {
                        enabled: !row.locked
                        cursorShape: Qt.PointingHandCursor
                    }
                }
                Label {
                    visible: row.assignee !== ""
                    width: parent.width
                    text: "→ " + row.assignee
                    font.pixelSize: 12
                    color: row.grey
                }
                Label {
                    objectName: "pointAdded_" + row.rowId
                    visible: row.added !== ""
                    width: parent.width
                    text: row.added
                    font.pixelSize: 12
                    color: row.grey
                    Accessible.name: "Toegevoegd door " + row.added
                }
            }
            Row {
                id: buttons
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                IconButton {
                    objectName: "assign_" + row.rowId
                    toolTip: "Toewijzen"
                    iconName: row.assignee !== "" ? "person" : "person_add_alt"
                    filled: row.assignee !== ""
                    iconSize: 19
                    foreground: row.assignee !== "" ? "#0D5257" : "#9E9E9E"
                    enabled: !row.locked
                    onClicked: row.assigneeRequested(row.rowId)
                }
                IconButton {
                    objectName: "important_" + row.rowId
                    toolTip: "Belangrijk voor morgen"
                    iconName: "star"
                    filled: row.important
                    iconSize: 19
                    foreground: row.important ? "#B06A1C" : "#9E9E9E"
                    enabled: !row.locked
                    onClicked: row.pageModel.togglePointImportant(row.rowId)
                }
                IconButton {
                    objectName: "deletePoint_" + row.rowId
                    visible: !row.locked
                    toolTip: "Punt verwijderen"
                    iconName: "close"
                    iconSize: 19
                    onClicked: row.pageModel.deletePoint(row.rowId)
                }
            }
        }
    }

    Component {
        id: addRow
        Item {
            implicitHeight: add.implicitHeight
            TextButton {
                id: add
                objectName: "addPoint_" + row.rowId
                anchors.left: parent.left
                anchors.leftMargin: -8
                text: "Punt toevoegen"
                iconName: "add"
                enabled: !row.pageModel.readOnly
                onClicked: row.addPointRequested(row.rowId)
            }
        }
    }
}
