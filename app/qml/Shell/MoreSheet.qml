import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// "Meer": a modal bottom sheet with the pages that do not fit in the bottom bar, the shown one
// marked. Choosing a row closes the sheet with that page; closing it otherwise changes nothing.
T.Popup {
    id: sheet

    /// [{ label, icon, index, selected }]
    property var rows: []
    signal chosen(int index)

    parent: T.Overlay.overlay
    // The popup's own item is the dialog a screen reader finds: it carries the sheet's name,
    // given once shown, so that nothing of it is read while it fades in.
    onOpened: contentItem.parent.Accessible.name = "Meer"
    modal: true
    width: parent ? parent.width : 0
    height: Math.min(implicitHeight, parent ? parent.height * 0.8 : implicitHeight)
    y: parent ? parent.height - height : 0
    implicitHeight: list.contentHeight + topPadding + bottomPadding
    topPadding: 28
    bottomPadding: 16
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    // With the focus, Escape closes it and Tab moves through the rows.
    focus: true

    contentItem: ListView {
        id: list
        objectName: "moreSheetList"
        clip: true
        interactive: contentHeight > height
        Accessible.role: Accessible.List
        Accessible.name: "Meer"
        model: sheet.rows
        delegate: T.ItemDelegate {
            id: row
            required property var modelData
            objectName: "moreRow_" + modelData.label
            width: ListView.view.width
            implicitHeight: 48
            hoverEnabled: true
            leftPadding: 24
            rightPadding: 24
            highlighted: modelData.selected
            text: modelData.label
            focusPolicy: Qt.StrongFocus
            Accessible.name: text
            Accessible.selectable: true
            Accessible.selected: highlighted
            Accessible.onPressAction: ButtonActions.click(row)
            Keys.onReturnPressed: ButtonActions.click(row)
            Keys.onEnterPressed: ButtonActions.click(row)
            onClicked: {
                sheet.close()
                sheet.chosen(modelData.index)
            }
            contentItem: Row {
                spacing: 16
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: row.modelData.icon
                    filled: row.highlighted
                    color: row.highlighted ? Theme.scheme.primary : Theme.text
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: row.modelData.label
                    font: Theme.bodyLarge
                    color: row.highlighted ? Theme.scheme.primary : Theme.text
                }
            }
            background: Rectangle {
                color: row.highlighted ? Theme.scheme.secondaryContainer : "transparent"
                StateLayer {
                    color: Theme.text
                    hovered: row.hovered
                    pressed: row.down
                    focused: row.visualFocus
                }
            }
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
        Rectangle {
            anchors.top: parent.top
            anchors.topMargin: 12
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32
            height: 4
            radius: 2
            color: Theme.scheme.onSurfaceVariant
            opacity: 0.4
        }
    }

    T.Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.32) }

    enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 } }
    exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 } }
}
