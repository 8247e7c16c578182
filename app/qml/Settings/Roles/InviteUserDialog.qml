import QtQuick
import Dazururare
import Dazururare.Controls

// "Nieuwe gebruiker aanmaken", on a draft: who is coming, before their first sign-in, so that
// their roles are ready when they do. "Aanmaken" waits for a name and an address; Escape and
// "Annuleren" make nobody.
Dialog {
    id: dialog

    required property InviteDraft draft
    signal saveRequested(InviteDraft draft)

    objectName: "inviteUserDialog"
    title: "Nieuwe gebruiker aanmaken"
    implicitWidth: 480
    onOpened: nameField.forceActiveFocus(Qt.TabFocusReason)

    Label {
        width: parent.width
        text: "Nog geen account in Zitadel? Regel dat eerst — hier leg je alvast vast wie het wordt, zodat de rol automatisch klaarstaat zodra deze persoon voor het eerst inlogt."
        color: Theme.mutedText
        font: Theme.bodySmall
    }
    Item { width: 1; height: 2 }
    TextField {
        id: nameField
        objectName: "inviteNameField"
        width: parent.width
        label: "Naam"
        text: dialog.draft.name
        onTextEdited: dialog.draft.name = text
    }
    TextField {
        objectName: "inviteEmailField"
        width: parent.width
        label: "E-mailadres"
        inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
        text: dialog.draft.email
        onTextEdited: dialog.draft.email = text
    }

    actions: [
        TextButton {
            objectName: "inviteCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "inviteSave"
            text: "Aanmaken"
            enabled: dialog.draft.canSave
            onClicked: {
                dialog.saveRequested(dialog.draft)
                dialog.accept()
            }
        }
    ]
}
