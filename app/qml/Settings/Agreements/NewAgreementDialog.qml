import QtQuick
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// "Nieuwe afspraak", on a draft, in two stages: first the organisation is searched by name or
// debtor number (or a new one chosen), then its standing materials are typed. "Opslaan" waits for
// the draft. Escape and "Annuleren" close without a change.
Dialog {
    id: dialog

    required property AgreementDraft draft
    signal saveRequested(AgreementDraft draft)

    readonly property bool searching: draft.searching

    objectName: "newAgreementDialog"
    title: "Nieuwe afspraak"
    implicitWidth: 420
    onOpened: searchField.forceActiveFocus(Qt.TabFocusReason)
    onSearchingChanged: {
        if (!searching)
            (draft.isNew ? debtorField : noteField).forceActiveFocus(Qt.TabFocusReason)
    }

    // The search stage.
    Column {
        visible: dialog.searching
        width: parent.width
        spacing: 8
        topPadding: 8

        TextField {
            id: searchField
            objectName: "organizationSearch"
            width: parent.width
            label: "Zoek organisatie (naam of debiteurnummer)"
            text: dialog.draft.search
            onTextEdited: dialog.draft.search = text
        }
        ListView {
            id: results
            objectName: "organizationResults"
            width: parent.width
            height: Math.min(contentHeight, 260)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: dialog.draft.results
            ScrollBar.vertical: ScrollBar {}
            delegate: T.ItemDelegate {
                id: result
                required property var modelData
                objectName: "organizationResult_" + modelData.debtorNumber
                width: results.width
                implicitHeight: 56
                leftPadding: 12
                rightPadding: 12
                focusPolicy: Qt.StrongFocus
                text: modelData.name
                Accessible.name: modelData.name + " (" + modelData.debtorNumber + ")"
                Accessible.onPressAction: ButtonActions.click(result)
                Keys.onReturnPressed: ButtonActions.click(result)
                Keys.onEnterPressed: ButtonActions.click(result)
                onClicked: dialog.draft.chooseOrganization(modelData.organizationId)

                contentItem: Column {
                    spacing: 2
                    Text {
                        width: parent.width
                        text: result.modelData.name
                        font: Theme.bodyLarge
                        color: Theme.text
                        elide: Text.ElideRight
                    }
                    Text {
                        width: parent.width
                        text: result.modelData.debtorNumber
                        font: Theme.bodySmall
                        color: Theme.mutedText
                        elide: Text.ElideRight
                    }
                }
                background: Rectangle {
                    radius: 8
                    color: Theme.text
                    opacity: result.down ? 0.12 : result.hovered ? 0.06 : 0
                    FocusRing { shown: result.visualFocus; cornerRadius: 8 }
                }
            }
        }
        Divider { width: parent.width }
        TextButton {
            objectName: "newOrganizationButton"
            text: "Organisatie niet gevonden — nieuwe aanmaken"
            onClicked: dialog.draft.chooseNew()
        }
    }

    // The note stage.
    Column {
        visible: !dialog.searching
        width: parent.width
        spacing: 16
        topPadding: 8

        Label {
            objectName: "chosenOrganization"
            visible: !dialog.draft.isNew
            width: parent.width
            text: dialog.draft.chosenTitle
            font.weight: Font.Bold
        }
        TextField {
            id: debtorField
            objectName: "debtorNumberField"
            visible: dialog.draft.isNew
            width: parent.width
            label: "Debiteurnummer"
            text: dialog.draft.debtorNumber
            onTextEdited: dialog.draft.debtorNumber = text
        }
        TextField {
            objectName: "organizationNameField"
            visible: debtorField.visible
            width: parent.width
            label: "Naam"
            text: dialog.draft.name
            onTextEdited: dialog.draft.name = text
        }
        TextArea {
            id: noteField
            objectName: "agreementNoteField"
            width: parent.width
            label: "Vaste materialen (Zalen)"
            text: dialog.draft.note
            onTextChanged: {
                if (dialog.draft.note !== text)
                    dialog.draft.note = text
            }
        }
    }

    actions: [
        TextButton {
            objectName: "agreementCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "agreementSave"
            visible: !dialog.searching
            text: "Opslaan"
            enabled: dialog.draft.canSave
            onClicked: {
                dialog.saveRequested(dialog.draft)
                dialog.accept()
            }
        }
    ]
}
