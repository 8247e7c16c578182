import QtQuick
import Dazururare
import Dazururare.Controls

// Dozenagenda: the box deliveries of the shown location in the chosen period. The list heads
// with the location chips, the period chips and the search field and holds one row per delivery
// in a card; pulling it down loads again. The add button registers a delivery, the app bar's
// scanner button looks one up by barcode; a row's M-number opens its booking and its menu
// moves, edits, deletes or shows the history.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    title: "Dozenagenda"
    actions: [
        IconButton {
            objectName: "barcodeLookupButton"
            iconName: "qr_code_scanner"
            toolTip: "Barcode zoeken"
            foreground: Theme.appBarForeground
            enabled: pageModel.canRegister
            onClicked: page.lookUpBarcode()
        }
    ]

    DozenagendaPageModel {
        id: pageModel
        onBookingFound: (title, lines) => popups.show(bookingDialog, { title: title, lines: lines })
    }

    DraftDialogOpener {
        id: dialogs
        host: page
    }
    function registerBox() {
        if (pageModel.readOnly) return
        dialogs.open(addDialog, pageModel.newBox())
    }
    // The look-up has an opener of its own: the booking it finds opens while it closes.
    DialogOpener {
        id: lookups
        host: page
    }
    DialogOpener {
        id: popups
        host: page
    }
    function lookUpBarcode() {
        if (pageModel.canRegister)
            lookups.show(lookupDialog)
    }
    function moveBox(entryId) {
        dialogs.open(movePicker, pageModel.moveBox(entryId))
    }
    function deleteBox(entryId) {
        const question = pageModel.deleteQuestion(entryId)
        if (question === "")
            return
        popups.show(deleteDialog, { entryId: entryId, question: question })
    }

    Connections {
        target: pageModel.history
        function onReady() {
            popups.show(historySheet)
        }
    }

    LocationPageBody {
        anchors.fill: parent
        model: pageModel
        chipsInContent: true
        noLocationsPlain: true
        noLocationsTitle: "Nog geen locaties aangemaakt."

        Item {
            id: content
            anchors.fill: parent

            // The rows keep a readable width on a wide window.
            readonly property real columnWidth: Math.min(width - 32, 880)

            PullToRefresh {
                anchors.fill: parent
                flickable: list
                refreshing: pageModel.loading
                onRefresh: pageModel.reload()

                FocusFollowingListView {
                    id: list
                    objectName: "boxList"
                    anchors.fill: parent
                    model: pageModel.entries
                    boundsBehavior: Flickable.DragOverBounds
                    cacheBuffer: 800
                    ScrollBar.vertical: ScrollBar {}

                    header: Item {
                        width: list.width
                        height: header.height + 16
                        Column {
                            id: header
                            y: 12
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            spacing: 12
                            LocationChips {
                                model: pageModel
                            }
                            Flow {
                                width: parent.width
                                spacing: 8
                                Repeater {
                                    model: pageModel.rangeLabels
                                    delegate: Chip {
                                        required property int index
                                        required property string modelData
                                        objectName: "rangeChip_" + index
                                        text: modelData
                                        checkable: true
                                        checked: pageModel.range === index
                                        onClicked: {
                                            pageModel.range = index
                                            checked = Qt.binding(() => pageModel.range === index)
                                        }
                                    }
                                }
                            }
                            SearchField {
                                objectName: "boxSearch"
                                width: parent.width
                                placeholderText: "Zoek op M-nummer, organisatie of barcode"
                                text: pageModel.entries.searchText
                                onTextEdited: pageModel.entries.searchText = text
                            }
                        }
                    }

                    delegate: Item {
                        id: slot
                        required property var model
                        required property int index
                        width: list.width
                        height: box.height

                        // The rows together look like one card: each slot draws its part,
                        // the first and last with the card's rounded corners.
                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            height: parent.height
                            clip: true
                            Rectangle {
                                readonly property int above: slot.index > 0 ? Theme.cardRadius : 0
                                readonly property int below: slot.index < list.count - 1 ? Theme.cardRadius : 0
                                y: -above
                                width: parent.width
                                height: parent.height + above + below
                                radius: Theme.cardRadius
                                color: Theme.card
                            }
                            Divider {
                                visible: slot.index > 0
                                anchors.top: parent.top
                                width: parent.width
                            }
                        }
                        BoxRow {
                            id: box
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            entryId: slot.model.entryId
                            mNumber: slot.model.mNumber
                            organizationName: slot.model.organizationName
                            subtitle: slot.model.subtitle
                            barcodes: slot.model.barcodes
                            statusText: slot.model.statusText
                            statusColor: slot.model.statusColor
                            onBookingRequested: pageModel.openBooking(mNumber)
                            onMoveRequested: page.moveBox(entryId)
                            onEditRequested: dialogs.open(addDialog, pageModel.editBox(entryId))
                            onHistoryRequested: pageModel.showHistory(entryId)
                            onDeleteRequested: page.deleteBox(entryId)
                        }
                    }

                    footer: EmptyListFooter {
                        textName: "noBoxes"
                        text: "Geen dozen gevonden."
                        room: 96  // for the add button
                    }
                }
            }

            Fab {
                objectName: "addBoxButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 16
                visible: pageModel.canRegister
                enabled: !pageModel.readOnly
                iconName: "add"
                text: "Doos toevoegen"
                onClicked: page.registerBox()
            }
        }
    }

    Component {
        id: addDialog
        AddBoxDialog {
            onSaveRequested: draft => pageModel.saveBox(draft)
        }
    }
    Component {
        id: movePicker
        DatePicker {
            required property MoveDraft draft
            objectName: "moveBoxPicker"
            date: draft.pickerStart
            firstDate: draft.pickerFirst
            lastDate: draft.pickerLast
            onChosen: date => pageModel.saveMove(draft, date)
        }
    }
    Component {
        id: deleteDialog
        Dialog {
            id: dialog
            property var entryId
            property string question
            objectName: "deleteBoxDialog"
            title: "Doos verwijderen?"
            Label {
                objectName: "deleteBoxQuestion"
                width: Math.min(implicitWidth, 420)
                text: dialog.question
                wrapMode: Text.Wrap
            }
            actions: [
                TextButton {
                    objectName: "deleteBoxCancel"
                    text: "Annuleren"
                    onClicked: dialog.reject()
                },
                FilledButton {
                    objectName: "deleteBoxConfirm"
                    text: "Verwijderen"
                    onClicked: {
                        pageModel.deleteBox(dialog.entryId)
                        dialog.accept()
                    }
                }
            ]
        }
    }
    Component {
        id: bookingDialog
        Dialog {
            id: dialog
            property var lines: []
            objectName: "boxBookingDialog"
            Repeater {
                model: dialog.lines
                delegate: Label {
                    required property string modelData
                    text: modelData
                }
            }
            actions: [
                TextButton {
                    objectName: "boxBookingClose"
                    text: "Sluiten"
                    onClicked: dialog.close()
                }
            ]
        }
    }
    Component {
        id: lookupDialog
        BarcodeLookupDialog {
            busy: pageModel.lookingUp
            onFound: code => pageModel.lookUpBarcode(code)
        }
    }
    Component {
        id: historySheet
        HistorySheet {
            // Named apart from the other pages' history sheets, which live in the same window.
            objectName: "boxHistorySheet"
            title: pageModel.history.title
            entries: pageModel.history.entries
        }
    }
}
