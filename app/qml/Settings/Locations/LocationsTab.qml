import QtQuick
import Dazururare
import Dazururare.Controls

// "Locaties": every location as a card with its switches, the archived ones under
// "Gearchiveerd"; pulling the list down loads it again. The pencil renames a location and "+"
// (only for whoever may make locations) adds one, both through the text input dialog.
Item {
    id: root

    required property LocatiePageModel page
    readonly property LocationsTabModel model: tab

    LocationsTabModel {
        id: tab
        page: root.page
    }

    BusyIndicator {
        objectName: "locationsBusy"
        anchors.centerIn: parent
        visible: tab.face === PageViewModel.Loading
        running: visible
    }

    Column {
        objectName: "locationsError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 16
        visible: tab.face === PageViewModel.Error
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tab.errorText
        }
        FilledButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Opnieuw proberen"
            onClicked: tab.reload()
        }
    }

    Item {
        id: content
        anchors.fill: parent
        visible: tab.face === PageViewModel.Content

        // The cards keep a readable width on a wide window.
        readonly property real columnWidth: Math.min(width - 32, 720)

        PullToRefresh {
            anchors.fill: parent
            flickable: list
            onRefresh: tab.refresh()

            FocusFollowingListView {
                id: list
                objectName: "locationList"
                anchors.fill: parent
                model: tab.locations
                spacing: 12
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar {}

                header: Item {
                    width: list.width
                    height: list.count === 0 ? emptyText.implicitHeight + 48 : 16
                    Label {
                        id: emptyText
                        objectName: "noLocations"
                        anchors.centerIn: parent
                        width: content.columnWidth
                        horizontalAlignment: Text.AlignHCenter
                        visible: list.count === 0
                        text: "Nog geen locaties — maak hieronder de eerste aan."
                        color: Theme.mutedText
                    }
                }

                section.property: "group"
                section.delegate: Item {
                    required property string section
                    width: list.width
                    height: section === "archived" ? 36 : 0
                    Label {
                        objectName: "archivedHeading"
                        visible: parent.section === "archived"
                        x: (list.width - content.columnWidth) / 2
                        anchors.bottom: parent.bottom
                        text: "Gearchiveerd"
                        font.family: Theme.fontFamily
                        font.pixelSize: 13
                        font.weight: Font.Bold
                        color: Theme.mutedText
                    }
                }

                delegate: Item {
                    id: slot
                    required property var model
                    width: list.width
                    height: card.height

                    LocationCard {
                        id: card
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: content.columnWidth
                        locationId: slot.model.locationId
                        name: slot.model.name
                        active: slot.model.active
                        offersDinner: slot.model.offersDinner
                        openOnSaturday: slot.model.openOnSaturday
                        requireSetupChecklist: slot.model.requireSetupChecklist
                        requireInspection: slot.model.requireInspection
                        setupLeadMinutes: slot.model.setupLeadMinutes
                        setupMinutes: slot.model.setupMinutes
                        onRenameRequested: dialogs.show(nameDialog, {
                            renaming: locationId, title: "Locatie hernoemen",
                            initialText: tab.nameOf(locationId)
                        })
                        onActiveToggled: on => tab.setActive(locationId, on)
                        onOffersDinnerToggled: on => tab.setOffersDinner(locationId, on)
                        onOpenOnSaturdayToggled: on => tab.setOpenOnSaturday(locationId, on)
                        onRequireSetupChecklistToggled: on => tab.setRequireSetupChecklist(locationId, on)
                        onRequireInspectionToggled: on => tab.setRequireInspection(locationId, on)
                        onSetupTimesEdited: (lead, minutes) => tab.setSetupTimes(locationId, lead, minutes)
                    }
                    Connections {
                        target: tab
                        function onChangeRefused(locationId) {
                            if (locationId === card.locationId)
                                card.showStored()
                        }
                    }
                }

                // Room below the last card for the add button.
                footer: Item {
                    width: list.width
                    height: 96
                }
            }
        }

        Fab {
            objectName: "addLocationButton"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            visible: tab.canAdd
            iconName: "add"
            toolTip: "Nieuwe locatie"
            onClicked: dialogs.show(nameDialog, { title: "Nieuwe locatie" })
        }
    }

    DialogOpener {
        id: dialogs
        host: root
    }

    Component {
        id: nameDialog
        TextInputDialog {
            /// The location being renamed; null while adding.
            property var renaming: null
            label: "Naam"
            onSubmitted: text => renaming === null ? tab.create(text) : tab.rename(renaming, text)
        }
    }
}
