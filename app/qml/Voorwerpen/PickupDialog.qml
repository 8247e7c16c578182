import QtQuick
import Dazururare
import Dazururare.Controls

// "Opgehaald — door wie overhandigd?": the employee who handed the item over. "Bevestigen"
// closes also with the field blank (the page then sends nothing); only a name the server would
// refuse keeps it open. Escape and "Annuleren" close without a pick-up.
Dialog {
    id: dialog

    required property PickupDraft draft
    signal saveRequested(PickupDraft draft)

    objectName: "pickupDialog"
    title: "Opgehaald — door wie overhandigd?"
    implicitWidth: 480
    onOpened: nameField.forceActiveFocus(Qt.TabFocusReason)

    Item { width: 1; height: 4 }
    TextField {
        id: nameField
        objectName: "pickupNameField"
        width: parent.width
        label: "Naam medewerker"
        text: dialog.draft.name
        onTextEdited: dialog.draft.name = text
    }
    Label {
        objectName: "pickupProblem"
        visible: text !== ""
        width: parent.width
        text: dialog.draft.problem
        color: Theme.scheme.error
        font: Theme.bodySmall
    }

    actions: [
        TextButton {
            objectName: "pickupCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "pickupConfirm"
            text: "Bevestigen"
            enabled: dialog.draft.canSave
            onClicked: {
                dialog.saveRequested(dialog.draft)
                dialog.accept()
            }
        }
    ]
}
