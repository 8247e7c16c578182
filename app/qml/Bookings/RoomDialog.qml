import QtQuick
import Dazururare
import Dazururare.Controls

// "Zaal wijzigen": the room a booking takes place in, over the one the booking tool supplied.
// "Terugzetten naar Orvo" (only with an override) and a blank room both take the override away.
Dialog {
    id: dialog

    property BookingDetailModel detail
    signal roomChosen(string room)

    objectName: "roomDialog"
    title: "Zaal wijzigen"
    implicitWidth: 440
    onOpened: {
        roomField.text = detail ? detail.room : ""
        roomField.forceActiveFocus(Qt.TabFocusReason)
    }

    Item { width: 1; height: 4 }
    TextField {
        id: roomField
        objectName: "roomField"
        width: parent.width
        label: "Zaal"
        onAccepted: {
            dialog.roomChosen(text)
            dialog.accept()
        }
    }
    Label {
        width: parent.width
        text: "Orvo-zaal: " + (dialog.detail ? dialog.detail.orvoRoom : "")
        color: Theme.mutedText
        font: Theme.bodySmall
    }

    actions: [
        TextButton {
            objectName: "roomCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        TextButton {
            objectName: "roomReset"
            visible: dialog.detail !== null && dialog.detail.hasOverride
            text: "Terugzetten naar Orvo"
            onClicked: {
                dialog.roomChosen("")
                dialog.accept()
            }
        },
        FilledButton {
            objectName: "roomSave"
            text: "Opslaan"
            onClicked: {
                dialog.roomChosen(roomField.text)
                dialog.accept()
            }
        }
    ]
}
