import QtQuick
import Dazururare
import Dazururare.Controls

// "Nieuwe rol", on a draft: a name, where the role applies ("Locatie-overstijgend" only for
// who may make such a role) and its rights as filter chips. "Aanmaken" waits for a name;
// Escape and "Annuleren" make nothing.
Dialog {
    id: dialog

    required property RoleDraft draft
    signal saveRequested(RoleDraft draft)

    objectName: "newRoleDialog"
    title: "Nieuwe rol"
    implicitWidth: 520
    onOpened: nameField.forceActiveFocus(Qt.TabFocusReason)

    Item { width: 1; height: 4 }
    TextField {
        id: nameField
        objectName: "roleNameField"
        width: parent.width
        label: "Naam"
        text: dialog.draft.name
        onTextEdited: dialog.draft.name = text
        onAccepted: saveButton.save()
    }
    SegmentedButton {
        id: scope
        objectName: "roleScope"
        segments: dialog.draft.scopes
        currentIndex: dialog.draft.scopeIndex
        onActivated: index => {
            dialog.draft.scopeIndex = index
            // The segment set its own index: the draft's decides again for the next draft.
            scope.currentIndex = Qt.binding(() => dialog.draft.scopeIndex)
        }
    }
    Label {
        text: "Rechten"
        font: Theme.titleSmall
    }
    PermissionChips {
        width: parent.width
        draft: dialog.draft
    }

    actions: [
        TextButton {
            objectName: "newRoleCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            id: saveButton
            objectName: "newRoleSave"
            text: "Aanmaken"
            enabled: dialog.draft.canSave
            function save() {
                if (!enabled)
                    return
                dialog.saveRequested(dialog.draft)
                dialog.accept()
            }
            onClicked: save()
        }
    ]
}
