import QtQuick
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// A link in a quick-link list: its label and URL, and at the end its buttons. A role's link
// has "Rollen/groep bewerken"; a personal link opens its group dialog when the row is tapped.
Item {
    id: row

    // Set by ReorderList.
    property var rowData: ({})
    property int rowIndex: -1
    /// Tapping the row edits it (a personal link); otherwise the group button does.
    property bool tapToEdit: false

    signal editRequested(var linkId)
    signal deleteRequested(var linkId)

    objectName: "linkRow_" + (rowData.label || "")
    implicitHeight: 56

    T.AbstractButton {
        id: texts
        anchors.left: parent.left
        anchors.right: buttons.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        enabled: row.tapToEdit
        focusPolicy: row.tapToEdit ? Qt.StrongFocus : Qt.NoFocus
        hoverEnabled: row.tapToEdit

        Accessible.role: row.tapToEdit ? Accessible.Button : Accessible.NoRole
        Accessible.name: row.tapToEdit ? "Groep bewerken: " + (row.rowData.label || "") : ""
        Accessible.ignored: !row.tapToEdit
        Accessible.onPressAction: ButtonActions.click(texts)
        Keys.onReturnPressed: ButtonActions.click(texts)
        Keys.onEnterPressed: ButtonActions.click(texts)
        onClicked: row.editRequested(row.rowData.linkId)

        contentItem: Column {
            spacing: 2
            Label {
                objectName: "linkLabel"
                width: texts.width
                text: row.rowData.label || ""
                font: Theme.titleSmall
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
            Label {
                objectName: "linkUrl"
                width: texts.width
                text: row.rowData.url || ""
                font: Theme.bodySmall
                color: Theme.mutedText
                elide: Text.ElideMiddle
                wrapMode: Text.NoWrap
            }
        }
        background: Rectangle {
            radius: 8
            color: Theme.text
            opacity: texts.hovered ? 0.06 : 0
        }
        FocusRing { shown: texts.visualFocus; cornerRadius: 8 }
    }

    Row {
        id: buttons
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        IconButton {
            objectName: "editLinkButton"
            visible: !row.tapToEdit
            iconName: "group"
            toolTip: "Rollen/groep bewerken"
            onClicked: row.editRequested(row.rowData.linkId)
        }
        IconButton {
            objectName: "deleteLinkButton"
            iconName: "delete"
            toolTip: "Verwijderen"
            onClicked: row.deleteRequested(row.rowData.linkId)
        }
    }
}
