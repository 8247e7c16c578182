import QtQuick
import Dazururare
import Dazururare.Controls

// "Onderdeel toevoegen": the label of a new fixed item and its kind, a tick box ("Checkbox") or
// a line of text ("Invulveld"). "Toevoegen" waits for a label that is not blank.
Dialog {
    id: dialog

    required property SectionItemDraft draft
    signal saveRequested(SectionItemDraft draft)

    function save() {
        if (!dialog.draft.canSave)
            return
        dialog.saveRequested(dialog.draft)
        dialog.accept()
    }

    objectName: "sectionItemForm"
    title: "Onderdeel toevoegen"
    implicitWidth: 420
    onOpened: labelField.forceActiveFocus(Qt.TabFocusReason)

    Item { width: 1; height: 4 }
    TextField {
        id: labelField
        objectName: "itemLabelField"
        width: parent.width
        label: "Label"
        text: dialog.draft.label
        onTextEdited: dialog.draft.label = text
        onAccepted: dialog.save()
    }
    SegmentedButton {
        id: kind
        objectName: "itemKind"
        segments: ["Checkbox", "Invulveld"]
        icons: ["check_box", "short_text"]
        currentIndex: dialog.draft.kindIndex
        onActivated: index => {
            dialog.draft.kindIndex = index
            // A click sets the index itself; the next form's draft decides again.
            kind.currentIndex = Qt.binding(() => dialog.draft.kindIndex)
        }
    }

    actions: [
        TextButton {
            objectName: "itemFormCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "itemFormConfirm"
            text: "Toevoegen"
            enabled: dialog.draft.canSave
            onClicked: dialog.save()
        }
    ]
}
