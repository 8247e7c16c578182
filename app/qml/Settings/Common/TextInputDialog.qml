import QtQuick
import Dazururare
import Dazururare.Controls

// One line of text asked for: a title, a labelled field focused on opening and filled with the
// initial text, "Annuleren" and a filled "Toevoegen" (no initial text) or "Opslaan". Enter in the
// field is the filled button. The text goes out as typed; the caller trims it and ignores a
// blank one. Escape and "Annuleren" close without a result.
Dialog {
    id: dialog

    property string label
    property string initialText
    signal submitted(string text)

    function submit() {
        dialog.submitted(field.text)
        dialog.accept()
    }

    objectName: "textInputDialog"
    implicitWidth: 420
    onAboutToShow: field.text = initialText
    onOpened: {
        field.forceActiveFocus(Qt.TabFocusReason)
        field.selectAll()
    }

    Item { width: 1; height: 4 }
    TextField {
        id: field
        objectName: "textInputField"
        width: parent.width
        label: dialog.label
        onAccepted: dialog.submit()
    }

    actions: [
        TextButton {
            objectName: "textInputCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "textInputConfirm"
            text: dialog.initialText === "" ? "Toevoegen" : "Opslaan"
            onClicked: dialog.submit()
        }
    ]
}
