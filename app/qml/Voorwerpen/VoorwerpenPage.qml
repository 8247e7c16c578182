import QtQuick
import Dazururare
import Dazururare.Controls

// Voorwerpen: the lost-and-found register of the shown location. The list heads with the
// location chips and the "Toon opgehaald" filter and holds one card per item; pulling it down
// loads again. The add button registers an item; a card's buttons and menu open the claim,
// pick-up and edit dialogs and the history sheet.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    title: "Voorwerpen"

    VoorwerpenPageModel {
        id: pageModel
    }

    DraftDialogOpener {
        id: dialogs
        host: page
    }
    function registerItem() {
        if (pageModel.readOnly) return
        dialogs.open(newItemDialog, pageModel.newItem())
    }
    function editItem(itemId) {
        if (pageModel.readOnly) return
        dialogs.open(newItemDialog, pageModel.editItem(itemId))
    }
    function claimItem(itemId) {
        dialogs.open(claimDialog, pageModel.claimItem(itemId))
    }
    function pickUpItem(itemId) {
        dialogs.open(pickupDialog, pageModel.pickUpItem(itemId))
    }

    DialogOpener {
        id: sheets
        host: page
    }
    Connections {
        target: pageModel.history
        function onReady() {
            sheets.show(historySheet)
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

            // The cards keep a readable width on a wide window.
            readonly property real columnWidth: Math.min(width - 32, 880)

            PullToRefresh {
                anchors.fill: parent
                flickable: list
                refreshing: pageModel.loading
                onRefresh: pageModel.reload()

                FocusFollowingListView {
                    id: list
                    objectName: "itemList"
                    anchors.fill: parent
                    model: pageModel.items
                    spacing: 12
                    boundsBehavior: Flickable.DragOverBounds
                    cacheBuffer: 800
                    ScrollBar.vertical: ScrollBar {}

                    header: Item {
                        width: list.width
                        height: header.height + 24
                        Column {
                            id: header
                            y: 12
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            spacing: 12
                            LocationChips {
                                model: pageModel
                            }
                            Chip {
                                objectName: "showPickedUpChip"
                                text: "Toon opgehaald"
                                checkable: true
                                checked: pageModel.showPickedUp
                                onClicked: {
                                    pageModel.showPickedUp = checked
                                    checked = Qt.binding(() => pageModel.showPickedUp)
                                }
                            }
                        }
                    }

                    delegate: Item {
                        id: slot
                        required property var model
                        width: list.width
                        height: card.height

                        ItemCard {
                            id: card
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            itemId: slot.model.itemId
                            description: slot.model.description
                            statusText: slot.model.statusText
                            statusColor: slot.model.statusColor
                            foundLine: slot.model.foundLine
                            notes: slot.model.notes
                            claimLine: slot.model.claimLine
                            pickupNoteLine: slot.model.pickupNoteLine
                            pickedUpLine: slot.model.pickedUpLine
                            canClaim: slot.model.canClaim
                            canPickUp: slot.model.canPickUp
                            editable: !pageModel.readOnly
                            onEditRequested: page.editItem(itemId)
                            onHistoryRequested: pageModel.showHistory(itemId)
                            onClaimRequested: page.claimItem(itemId)
                            onPickUpRequested: page.pickUpItem(itemId)
                        }
                    }

                    footer: EmptyListFooter {
                        textName: "noItems"
                        text: "Geen voorwerpen."
                        room: 96  // for the add button
                    }
                }
            }

            Fab {
                objectName: "addItemButton"
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 16
                visible: pageModel.canRegister
                enabled: !pageModel.readOnly
                iconName: "add"
                toolTip: "Voorwerp registreren"
                onClicked: page.registerItem()
            }
        }
    }

    Component {
        id: newItemDialog
        NewItemDialog {
            onSaveRequested: draft => pageModel.saveItem(draft)
        }
    }
    Component {
        id: claimDialog
        ClaimDialog {
            onSaveRequested: draft => pageModel.saveClaim(draft)
        }
    }
    Component {
        id: pickupDialog
        PickupDialog {
            onSaveRequested: draft => pageModel.savePickup(draft)
        }
    }
    Component {
        id: historySheet
        HistorySheet {
            title: pageModel.history.title
            entries: pageModel.history.entries
        }
    }
}
