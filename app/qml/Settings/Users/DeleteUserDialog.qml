import QtQuick
import Dazururare
import Dazururare.Controls

// "Gebruiker verwijderen": what goes with the user, and whether their account at the identity
// provider goes too (off at first). "Verwijderen" deletes; Escape and "Annuleren" keep the user.
Dialog {
    id: dialog

    property var userId
    property string question
    signal deleteRequested(var userId, bool alsoDeleteZitadelAccount)

    objectName: "deleteUserDialog"
    title: "Gebruiker verwijderen"
    implicitWidth: 520
    onAboutToShow: alsoAccount.checked = false

    Label {
        objectName: "deleteQuestion"
        width: parent.width
        text: dialog.question
    }
    CheckBox {
        id: alsoAccount
        objectName: "alsoDeleteAccount"
        width: parent.width
        text: "Ook het Zitadel-account verwijderen"
    }
    Label {
        width: parent.width
        leftPadding: 48
        text: "Alleen voor een volledige offboarding — dit verwijdert ook toegang tot andere dazuRurare-tools die dezelfde Zitadel-login gebruiken, en kan niet ongedaan gemaakt worden."
        color: Theme.mutedText
        font: Theme.bodySmall
    }

    actions: [
        TextButton {
            objectName: "deleteUserCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "deleteUserConfirm"
            text: "Verwijderen"
            fill: "#B23B3B"
            foreground: "white"
            onClicked: {
                dialog.deleteRequested(dialog.userId, alsoAccount.checked)
                dialog.accept()
            }
        }
    ]
}
