import QtQuick
import Dazururare
import Dazururare.Controls

// "Vaste onderdelen — <section>": the fixed items of one section, each with its kind under the
// label and up, down and delete; "Onderdeel toevoegen" opens the item form. It works on its own
// section, whichever location the tab turns to meanwhile.
Dialog {
    id: dialog

    property SectionItemsModel items

    objectName: "sectionItemsDialog"
    title: items ? items.title : ""
    implicitWidth: 420

    BusyIndicator {
        objectName: "itemsBusy"
        anchors.horizontalCenter: parent.horizontalCenter
        height: 80
        visible: dialog.items !== null && dialog.items.face === PageViewModel.Loading
        running: visible
    }
    Label {
        objectName: "itemsError"
        width: parent.width
        visible: dialog.items !== null && dialog.items.face === PageViewModel.Error
        text: dialog.items ? dialog.items.errorText : ""
    }
    Label {
        objectName: "noItems"
        width: parent.width
        visible: dialog.items !== null && dialog.items.face === PageViewModel.Content
                 && itemList.count === 0
        text: "Nog geen vaste onderdelen voor deze sectie."
        color: Theme.mutedText
    }
    ListView {
        id: itemList
        objectName: "itemList"
        width: parent.width
        height: Math.min(contentHeight, 320)
        spacing: 6
        visible: dialog.items !== null && dialog.items.face === PageViewModel.Content
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: dialog.items ? dialog.items.items : null
        ScrollBar.vertical: ScrollBar {}
        delegate: OrderedRow {
            required property var model
            objectName: "item_" + model.title
            width: itemList.width
            title: model.title
            subtitle: model.subtitle
            canMoveUp: model.canMoveUp
            canMoveDown: model.canMoveDown
            onMoveRequested: step => dialog.items.move(model.itemId, step)
            onDeleteRequested: dialog.items.deactivate(model.itemId)
        }
    }
    TextButton {
        id: addButton
        objectName: "addSectionItemButton"
        text: "Onderdeel toevoegen"
        visible: dialog.items !== null && dialog.items.face === PageViewModel.Content
        onClicked: forms.open(itemForm, dialog.items.newItem())
    }

    actions: [
        TextButton {
            objectName: "itemsClose"
            text: "Sluiten"
            onClicked: dialog.close()
        }
    ]

    DraftDialogOpener {
        id: forms
        host: addButton
    }
    Component {
        id: itemForm
        SectionItemFormDialog {
            onSaveRequested: draft => dialog.items.add(draft)
            // Back where the form was asked for, so that Escape closes this dialog next.
            onClosed: addButton.forceActiveFocus(Qt.TabFocusReason)
        }
    }
}
