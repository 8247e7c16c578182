import QtQuick
import Dazururare
import Dazururare.Controls

// "Nieuw voorwerp" or "Voorwerp bewerken", on a draft: what was found, by whom, where, for which
// booking and particulars, and when editing the date with its picker. The confirm button waits
// for the draft (the two required fields, nothing the server would refuse); the fields scroll in
// a small window. Escape and "Annuleren" close without saving.
Dialog {
    id: dialog

    required property NewItemDraft draft
    /// The confirm button, with a draft that can be saved.
    signal saveRequested(NewItemDraft draft)

    objectName: "newItemDialog"
    title: draft.title
    implicitWidth: 480
    onOpened: descriptionField.forceActiveFocus(Qt.TabFocusReason)

    Flickable {
        id: scroller
        width: parent.width
        height: Math.min(fields.implicitHeight,
                         dialog.parent ? dialog.parent.height - 200 : fields.implicitHeight)
        contentHeight: fields.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: fields
            width: scroller.width
            topPadding: 8
            spacing: 16

            Item {
                visible: dialog.draft.editing
                width: parent.width
                height: visible ? changeDate.implicitHeight : 0
                Label {
                    objectName: "itemDate"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Datum: " + dialog.draft.dateText
                }
                TextButton {
                    id: changeDate
                    objectName: "changeDate"
                    anchors.right: parent.right
                    text: "Wijzigen"
                    onClicked: datePicker.open()
                }
            }
            TextField {
                id: descriptionField
                objectName: "descriptionField"
                width: parent.width
                label: "Voorwerp"
                text: dialog.draft.itemDescription
                onTextEdited: dialog.draft.itemDescription = text
            }
            TextField {
                objectName: "finderField"
                width: parent.width
                label: "Gevonden door"
                text: dialog.draft.employeeName
                onTextEdited: dialog.draft.employeeName = text
            }
            TextField {
                objectName: "zaalField"
                width: parent.width
                label: "Zaal (optioneel)"
                text: dialog.draft.zaal
                onTextEdited: dialog.draft.zaal = text
            }
            TextField {
                objectName: "mNumberField"
                width: parent.width
                label: "M-nummer (optioneel)"
                text: dialog.draft.mNumber
                onTextEdited: dialog.draft.mNumber = text
            }
            TextField {
                objectName: "notesField"
                width: parent.width
                label: "Bijzonderheden (optioneel)"
                text: dialog.draft.notes
                onTextEdited: dialog.draft.notes = text
            }
        }
    }
    Label {
        objectName: "newItemProblem"
        visible: text !== ""
        width: parent.width
        text: dialog.draft.problem
        color: Theme.scheme.error
        font: Theme.bodySmall
    }

    actions: [
        TextButton {
            objectName: "newItemCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "newItemSave"
            text: dialog.draft.confirmText
            enabled: dialog.draft.canSave
            onClicked: {
                dialog.saveRequested(dialog.draft)
                dialog.accept()
            }
        }
    ]

    DatePicker {
        id: datePicker
        objectName: "itemDatePicker"
        date: dialog.draft.pickerStart
        firstDate: dialog.draft.pickerFirst
        lastDate: dialog.draft.pickerLast
        onChosen: date => dialog.draft.setPickedDate(date)
    }
}
