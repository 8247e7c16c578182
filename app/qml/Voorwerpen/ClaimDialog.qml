import QtQuick
import Dazururare
import Dazururare.Controls

// "Geclaimd door": the owner's name, how to reach them and what was agreed about the pick-up,
// on a draft. "Bevestigen" waits for a name (and nothing the server would refuse); Escape and
// "Annuleren" close without claiming.
Dialog {
    id: dialog

    required property ClaimDraft draft
    signal saveRequested(ClaimDraft draft)

    objectName: "claimDialog"
    title: "Geclaimd door"
    implicitWidth: 480
    onOpened: nameField.forceActiveFocus(Qt.TabFocusReason)

    Item { width: 1; height: 4 }
    TextField {
        id: nameField
        objectName: "claimNameField"
        width: parent.width
        label: "Naam"
        text: dialog.draft.name
        onTextEdited: dialog.draft.name = text
    }
    TextField {
        objectName: "claimContactField"
        width: parent.width
        label: "Contact (optioneel)"
        text: dialog.draft.contact
        onTextEdited: dialog.draft.contact = text
    }
    TextArea {
        objectName: "claimPickupField"
        width: parent.width
        label: "Ophalen (optioneel)"
        placeholderText: "Bv. \"komt vrijdag na 17u langs\", \"laat opsturen\""
        text: dialog.draft.pickupNote
        onTextChanged: {
            if (text !== dialog.draft.pickupNote)
                dialog.draft.pickupNote = text
        }
    }
    Label {
        objectName: "claimProblem"
        visible: text !== ""
        width: parent.width
        text: dialog.draft.problem
        color: Theme.scheme.error
        font: Theme.bodySmall
    }

    actions: [
        TextButton {
            objectName: "claimCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "claimConfirm"
            text: "Bevestigen"
            enabled: dialog.draft.canSave
            onClicked: {
                dialog.saveRequested(dialog.draft)
                dialog.accept()
            }
        }
    ]
}
