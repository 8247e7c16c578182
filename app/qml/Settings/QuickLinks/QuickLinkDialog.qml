import QtQuick
import Dazururare
import Dazururare.Controls

// The link dialog of both quick-link lists, on a draft: "Nieuwe snelle link" (label and URL),
// "Rollen/groep bewerken" or "Groep bewerken" (the link shown, not editable); the group with the
// groups already in use as chips; for a role's link the roles it is shown to. The confirm button
// waits for the draft. Escape and "Annuleren" close without a change.
Dialog {
    id: dialog

    required property QuickLinkDraft draft
    signal saveRequested(QuickLinkDraft draft)

    objectName: "quickLinkDialog"
    title: draft.title
    implicitWidth: 480
    onOpened: (!draft.editing ? labelField : groupField).forceActiveFocus(Qt.TabFocusReason)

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

            TextField {
                id: labelField
                objectName: "linkLabelField"
                visible: !dialog.draft.editing
                width: parent.width
                label: "Label"
                text: dialog.draft.label
                onTextEdited: dialog.draft.label = text
            }
            TextField {
                objectName: "linkUrlField"
                visible: labelField.visible
                width: parent.width
                label: "URL"
                inputMethodHints: Qt.ImhUrlCharactersOnly
                text: dialog.draft.url
                onTextEdited: dialog.draft.url = text
            }
            Column {
                visible: dialog.draft.editing
                width: parent.width
                spacing: 2
                Label {
                    objectName: "editedLinkLabel"
                    width: parent.width
                    text: dialog.draft.label
                    font.weight: Font.Bold
                }
                Label {
                    objectName: "editedLinkUrl"
                    width: parent.width
                    text: dialog.draft.url
                    font: Theme.bodySmall
                    color: Theme.mutedText
                    elide: Text.ElideMiddle
                    wrapMode: Text.NoWrap
                }
            }
            TextField {
                id: groupField
                objectName: "linkGroupField"
                width: parent.width
                label: "Groep (optioneel)"
                placeholderText: "bv. Orvo, Kelmo"
                text: dialog.draft.group
                onTextEdited: dialog.draft.group = text
            }
            Flow {
                objectName: "existingGroups"
                visible: dialog.draft.existingGroups.length > 0
                width: parent.width
                spacing: 8
                Repeater {
                    model: dialog.draft.existingGroups
                    delegate: Chip {
                        required property string modelData
                        objectName: "groupChip_" + modelData
                        text: modelData
                        onClicked: dialog.draft.group = modelData
                    }
                }
            }
            Column {
                visible: dialog.draft.showsRoles
                width: parent.width
                Label {
                    text: "Zichtbaar voor rollen:"
                    font: Theme.titleSmall
                }
                Repeater {
                    model: dialog.draft.roles
                    delegate: CheckBox {
                        required property var modelData
                        objectName: "roleCheck_" + modelData.name
                        text: modelData.name
                        checked: modelData.ticked
                        onClicked: dialog.draft.setRoleTicked(modelData.roleId, checked)
                    }
                }
            }
        }
    }

    actions: [
        TextButton {
            objectName: "linkCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "linkConfirm"
            text: dialog.draft.confirmText
            enabled: dialog.draft.canSave
            onClicked: {
                dialog.saveRequested(dialog.draft)
                dialog.accept()
            }
        }
    ]
}
