import QtQuick
import Dazururare
import Dazururare.Controls

// "Rechten — <rol>", on a draft: the rights of a role as filter chips. "Opslaan" sends what is
// on; Escape and "Annuleren" change nothing.
Dialog {
    id: dialog

    required property RoleDraft draft
    signal saveRequested(RoleDraft draft)

    objectName: "permissionsDialog"
    title: draft.title
    implicitWidth: 520

    Item { width: 1; height: 4 }
    PermissionChips {
        width: parent.width
        draft: dialog.draft
    }

    actions: [
        TextButton {
            objectName: "permissionsCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "permissionsSave"
            text: "Opslaan"
            enabled: dialog.draft.canSave
            onClicked: {
                dialog.saveRequested(dialog.draft)
                dialog.accept()
            }
        }
    ]
}
