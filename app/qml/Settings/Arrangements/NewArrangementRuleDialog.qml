import QtQuick
import Dazururare
import Dazururare.Controls

// "Nieuw arrangement", on a draft: the article text as the kitchen list spells it and one of the
// four categories. "Toevoegen" waits for a text. Escape and "Annuleren" close without a change.
Dialog {
    id: dialog

    required property ArrangementRuleDraft draft
    /// [{ key, label }]: the category chips.
    property var categories: []
    signal saveRequested(ArrangementRuleDraft draft)

    objectName: "newRuleDialog"
    title: "Nieuw arrangement"
    implicitWidth: 480
    onOpened: textField.forceActiveFocus(Qt.TabFocusReason)

    Item { width: 1; height: 4 }
    TextField {
        id: textField
        objectName: "articleTextField"
        width: parent.width
        label: "Artikel-tekst (exact, uit keukenlijst)"
        text: dialog.draft.articleText
        onTextEdited: dialog.draft.articleText = text
    }
    CategoryChips {
        objectName: "newRuleCategories"
        width: parent.width
        categories: dialog.categories
        chosen: dialog.draft.category
        onChoose: key => dialog.draft.category = key
    }

    actions: [
        TextButton {
            objectName: "ruleCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "ruleConfirm"
            text: "Toevoegen"
            enabled: dialog.draft.canSave
            onClicked: {
                dialog.saveRequested(dialog.draft)
                dialog.accept()
            }
        }
    ]
}
