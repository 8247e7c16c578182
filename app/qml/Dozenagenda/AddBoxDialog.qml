import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// "Doos toevoegen" or "Doos bewerken", on a draft: the day with its picker, a choice among the
// day's bookings that fills M-number and organisation, the two fields, the number of boxes and,
// when registering, the barcodes (one per scan, each once, with a cross to take one out). The
// confirm button waits for the draft; Escape and "Annuleren" close without saving.
Dialog {
    id: dialog

    required property BoxDraft draft
    /// The confirm button, with a draft that can be saved.
    signal saveRequested(BoxDraft draft)

    objectName: "addBoxDialog"
    title: draft.title
    implicitWidth: 420 + leftPadding + rightPadding
    onOpened: mNumberField.forceActiveFocus(Qt.TabFocusReason)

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
            spacing: 14

            Item {
                width: parent.width
                height: changeDate.implicitHeight
                Label {
                    objectName: "boxDate"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Datum: " + dialog.draft.dateText
                }
                TextButton {
                    id: changeDate
                    objectName: "changeBoxDate"
                    anchors.right: parent.right
                    text: "Wijzigen"
                    onClicked: datePicker.open()
                }
            }
            LinearProgress {
                objectName: "bookingsLoading"
                width: parent.width
                visible: dialog.draft.bookingsLoading
            }
            DropDown {
                objectName: "bookingChoice"
                width: parent.width
                visible: dialog.draft.hasBookings
                label: "Boeking"
                model: dialog.draft.bookingChoices
                currentIndex: dialog.draft.chosenBooking
                onActivated: index => {
                    dialog.draft.chooseBooking(index)
                    currentIndex = Qt.binding(() => dialog.draft.chosenBooking)
                }
            }
            TextField {
                id: mNumberField
                objectName: "boxMNumberField"
                width: parent.width
                label: "M-nummer"
                text: dialog.draft.mNumber
                onTextEdited: dialog.draft.mNumber = text
            }
            TextField {
                objectName: "boxOrganizationField"
                width: parent.width
                label: "Organisatie"
                text: dialog.draft.organizationName
                onTextEdited: dialog.draft.organizationName = text
            }
            RowLayout {
                width: parent.width
                spacing: 8
                Label {
                    text: "Aantal dozen:"
                }
                IconButton {
                    objectName: "fewerBoxes"
                    iconName: "remove"
                    toolTip: "Eén doos minder"
                    enabled: dialog.draft.canDecrease
                    onClicked: dialog.draft.decrease()
                }
                Label {
                    objectName: "boxCount"
                    text: dialog.draft.boxCount
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Bold
                }
                IconButton {
                    objectName: "moreBoxes"
                    iconName: "add"
                    toolTip: "Eén doos meer"
                    onClicked: dialog.draft.increase()
                }
                Item {
                    Layout.fillWidth: true
                }
            }
            Column {
                visible: !dialog.draft.editing
                width: parent.width
                spacing: 8
                Label {
                    text: "Barcodes (optioneel, één per doos):"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                }
                BarcodeField {
                    objectName: "boxBarcodeField"
                    width: parent.width
                    hint: "Scan of typ een barcode, dan Enter"
                    onSubmitted: code => dialog.draft.addBarcode(code)
                }
                Label {
                    objectName: "barcodeProblem"
                    visible: text !== ""
                    width: parent.width
                    text: dialog.draft.barcodeProblem
                    color: Theme.scheme.error
                    font: Theme.bodySmall
                }
                Flow {
                    width: parent.width
                    spacing: 6
                    Repeater {
                        model: dialog.draft.barcodes
                        delegate: InputChip {
                            required property string modelData
                            objectName: "barcodeChip_" + modelData
                            text: modelData
                            font: Qt.font({ family: Theme.monoFontFamily, pixelSize: 13 })
                            deleteToolTip: "Barcode " + modelData + " verwijderen"
                            onRemoveRequested: dialog.draft.removeBarcode(modelData)
                        }
                    }
                }
            }
        }
    }
    Label {
        objectName: "addBoxProblem"
        visible: text !== ""
        width: parent.width
        text: dialog.draft.problem
        color: Theme.scheme.error
        font: Theme.bodySmall
    }

    actions: [
        TextButton {
            objectName: "addBoxCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        },
        FilledButton {
            objectName: "addBoxSave"
            text: dialog.draft.confirmText
            enabled: dialog.draft.canSave
            onClicked: {
                dialog.saveRequested(dialog.draft)
                dialog.accept()
            }
        }
    ]

    DatePicker {
        id: datePicker
        objectName: "boxDatePicker"
        date: dialog.draft.pickerStart
        firstDate: dialog.draft.pickerFirst
        lastDate: dialog.draft.pickerLast
        onChosen: date => dialog.draft.setPickedDate(date)
    }
}
