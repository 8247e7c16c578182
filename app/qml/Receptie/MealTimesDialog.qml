import QtQuick
import Dazururare
import Dazururare.Controls

// "Maaltijdtijd": the lunch and dinner time of one booking, edited on a draft. A time comes from
// a quick-time chip or the time picker, and the close button takes it away; "Opslaan" hands the
// draft back to the page, which sends what changed. Escape closes without saving.
Dialog {
    id: dialog

    required property MealTimesDraft draft
    /// "Opslaan" with a draft that has something to send.
    signal saveRequested(MealTimesDraft draft)

    objectName: "mealTimesDialog"
    title: "Maaltijdtijd"
    implicitWidth: 480

    // Which meal the time picker is choosing for.
    property bool pickingLunch: true

    function pick(lunch) {
        pickingLunch = lunch
        const start = lunch ? draft.lunchPickerStart() : draft.dinnerPickerStart()
        picker.hours = start[0]
        picker.minutes = start[1]
        picker.open()
    }
    function choose(lunch, text) {
        if (lunch)
            draft.chooseLunchTime(text)
        else
            draft.chooseDinnerTime(text)
    }

    MealTimeRow {
        objectName: "lunchRow"
        width: parent.width
        label: "Lunch"
        time: dialog.draft.lunchTime
        quickTimes: dialog.draft.lunchQuickTimes
        onPickRequested: dialog.pick(true)
        onClearRequested: dialog.draft.clearLunchTime()
        onChosen: time => dialog.choose(true, time)
    }
    Item { width: 1; height: 4 }
    MealTimeRow {
        objectName: "dinnerRow"
        width: parent.width
        label: "Diner"
        time: dialog.draft.dinnerTime
        quickTimes: dialog.draft.dinnerQuickTimes
        onPickRequested: dialog.pick(false)
        onClearRequested: dialog.draft.clearDinnerTime()
        onChosen: time => dialog.choose(false, time)
    }
    Label {
        objectName: "mealTimesProblem"
        visible: text !== ""
        width: parent.width
        text: dialog.draft.problem
        color: Theme.scheme.error
        font: Theme.bodySmall
    }

    actions: [
        TextButton {
            objectName: "mealTimesCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        TextButton {
            objectName: "mealTimesSave"
            text: "Opslaan"
            enabled: dialog.draft.canSave
            onClicked: {
                dialog.saveRequested(dialog.draft)
                dialog.accept()
            }
        }
    ]

    TimePicker {
        id: picker
        objectName: "mealTimePicker"
        onChosen: (hours, minutes) => {
            if (dialog.pickingLunch)
                dialog.draft.setLunchTime(hours, minutes)
            else
                dialog.draft.setDinnerTime(hours, minutes)
        }
    }
}
