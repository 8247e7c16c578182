import QtQuick
import Dazururare
import Dazururare.Controls

// "Gebruiker toewijzen" (a role to a user chosen here) or "Rol toewijzen" (a role chosen here to
// a user), on a draft. Where the role is bound to a location the assignment may be temporary,
// with a first and a last day from the date picker. "Toewijzen" waits for a choice; Escape and
// "Annuleren" give nothing.
Dialog {
    id: dialog

    required property AssignDraft draft
    signal saveRequested(AssignDraft draft)
    /// Which day the open picker chooses: "from" or "until".
    property string pickingDay

    objectName: "assignDialog"
    title: draft.title
    implicitWidth: 520

    Flickable {
        id: scroller
        width: parent.width
        height: Math.min(choiceList.implicitHeight,
                         dialog.parent ? Math.max(120, dialog.parent.height - 360)
                                       : choiceList.implicitHeight)
        contentHeight: choiceList.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        SingleChoiceList {
            id: choiceList
            objectName: "assignChoices"
            width: scroller.width
            choices: dialog.draft.choices
            currentIndex: dialog.draft.chosenIndex
            onChosen: index => dialog.draft.chosenIndex = index
        }
    }
    Column {
        width: parent.width
        spacing: 4
        visible: dialog.draft.temporaryOffered

        Divider { width: parent.width }
        CheckBox {
            id: temporaryCheck
            objectName: "temporaryCheck"
            width: parent.width
            text: "Tijdelijk (bv. ondersteunende locatiemanager)"
            checked: dialog.draft.temporary
            onClicked: {
                dialog.draft.temporary = checked
                temporaryCheck.checked = Qt.binding(() => dialog.draft.temporary)
            }
        }
        TextButton {
            objectName: "fromDayButton"
            visible: dialog.draft.temporary
            iconName: "calendar_today"
            text: dialog.draft.fromText
            onClicked: {
                dialog.pickingDay = "from"
                datePicker.open()
            }
        }
        TextButton {
            objectName: "untilDayButton"
            visible: dialog.draft.temporary
            iconName: "calendar_today"
            text: dialog.draft.untilText
            onClicked: {
                dialog.pickingDay = "until"
                datePicker.open()
            }
        }
    }

    actions: [
        TextButton {
            objectName: "assignCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "assignConfirm"
            text: "Toewijzen"
            enabled: dialog.draft.canSave
            onClicked: {
                dialog.saveRequested(dialog.draft)
                dialog.accept()
            }
        }
    ]

    DatePicker {
        id: datePicker
        objectName: "assignDatePicker"
        date: dialog.draft.pickerStart
        firstDate: dialog.draft.pickerFirst
        lastDate: dialog.draft.pickerLast
        onChosen: date => {
            if (dialog.pickingDay === "from")
                dialog.draft.setFromDate(date)
            else
                dialog.draft.setUntilDate(date)
        }
    }
}
