import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A 24-hour time, typed: the Material 3 time input with a field for the hour and one for the
// minutes. OK takes the time only when both are valid (0–23 and 0–59); Enter does the same,
// Escape and "Annuleren" leave hours and minutes as they were. Two digits in the hour field move
// on to the minutes.
Dialog {
    id: picker

    property int hours: 0
    property int minutes: 0
    /// The time chosen with OK.
    signal chosen(int hours, int minutes)

    readonly property bool hoursValid: isValid(hourField.text, 23)
    readonly property bool minutesValid: isValid(minuteField.text, 59)
    readonly property bool valid: hoursValid && minutesValid

    /// Takes the typed time when it is valid; false when it is not.
    function confirm() {
        if (!valid)
            return false
        hours = parseInt(hourField.text, 10)
        minutes = parseInt(minuteField.text, 10)
        chosen(hours, minutes)
        accept()
        return true
    }
    function isValid(text, highest) {
        return /^[0-9]{1,2}$/.test(text) && parseInt(text, 10) <= highest
    }
    function twoDigits(value) {
        return (value < 10 ? "0" : "") + value
    }

    title: "Tijd invoeren"
    onAboutToShow: {
        hourField.text = twoDigits(hours)
        minuteField.text = twoDigits(minutes)
    }
    onOpened: {
        hourField.forceActiveFocus(Qt.TabFocusReason)
        hourField.selectAll()
    }

    component TimeField: T.TextField {
        id: field

        property string label
        property bool valid: true

        implicitWidth: 96
        implicitHeight: 72
        horizontalAlignment: TextInput.AlignHCenter
        verticalAlignment: TextInput.AlignVCenter
        maximumLength: 2
        inputMethodHints: Qt.ImhDigitsOnly
        validator: RegularExpressionValidator { regularExpression: /[0-9]{0,2}/ }
        font: Theme.displayMedium
        color: activeFocus ? Theme.scheme.onPrimaryContainer : Theme.text
        selectionColor: Theme.scheme.primary
        selectedTextColor: Theme.scheme.onPrimary
        selectByMouse: true

        Accessible.name: label
        Keys.onReturnPressed: picker.confirm()
        Keys.onEnterPressed: picker.confirm()
        onActiveFocusChanged: {
            if (activeFocus)
                selectAll()
        }

        background: Rectangle {
            radius: 8
            color: field.activeFocus ? Theme.scheme.primaryContainer : Theme.scheme.surfaceContainerHighest
            border.width: !field.valid ? 2 : field.activeFocus ? 2 : 0
            border.color: !field.valid ? Theme.scheme.error : Theme.scheme.primary
        }
        Text {
            anchors.top: parent.bottom
            anchors.topMargin: 6
            text: field.label
            font: Theme.bodySmall
            color: field.valid ? Theme.mutedText : Theme.scheme.error
        }
    }

    Row {
        spacing: 8
        bottomPadding: 28

        TimeField {
            id: hourField
            objectName: "hourField"
            label: "Uur"
            valid: picker.hoursValid
            onTextEdited: {
                if (text.length === 2)
                    minuteField.forceActiveFocus(Qt.TabFocusReason)
            }
        }
        Text {
            width: 24
            height: hourField.height
            text: ":"
            font: Theme.displayLarge
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        TimeField {
            id: minuteField
            objectName: "minuteField"
            label: "Minuten"
            valid: picker.minutesValid
        }
    }
    Label {
        objectName: "timeProblem"
        visible: !picker.valid
        text: !picker.hoursValid ? "Vul een uur van 0 tot en met 23 in."
                                 : "Vul minuten van 0 tot en met 59 in."
        color: Theme.scheme.error
        font: Theme.bodySmall
    }

    actions: [
        TextButton { objectName: "timeCancel"; text: "Annuleren"; onClicked: picker.reject() },
        TextButton { objectName: "timeOk"; text: "OK"; enabled: picker.valid; onClicked: picker.confirm() }
    ]
}
