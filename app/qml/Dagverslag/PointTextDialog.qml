import QtQuick
import Dazururare
import Dazururare.Controls

// The text of a point: "Punt toevoegen" opens it empty, "Punt bewerken" with the point's text.
// "Opslaan" hands the text to the page, which sends nothing for a blank one.
Dialog {
    id: dialog

    property string initialText
    signal saved(string text)

    objectName: "pointTextDialog"
    implicitWidth: 480
    onOpened: {
        field.text = initialText
        field.cursorPosition = field.length
        field.forceActiveFocus(Qt.TabFocusReason)
    }

    Item { width: 1; height: 4 }
    TextArea {
        id: field
        objectName: "pointTextField"
        width: parent.width
        label: "Punt"
    }

    actions: [
        TextButton {
            objectName: "pointTextCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "pointTextSave"
            text: "Opslaan"
            onClicked: {
                dialog.saved(field.text)
                dialog.accept()
            }
        }
    ]
}
