import QtQuick
import Dazururare
import Dazururare.Controls

// Zalen: one card per room that has bookings today at the shown location, with what has to
// happen in it. Above the cards, scrolling with them: the location chips, the doorzitters, the
// summary of all rooms, the search field and "Actie nodig" / "Alles".
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    title: "Zalen"

    ZalenPageModel {
        id: pageModel
    }

    LocationPageBody {
        anchors.fill: parent
        model: pageModel
        chipsInContent: true
        noLocationsSubtitle: "Maak een locatie aan via Instellingen om Zalen te gebruiken."

        Item {
            id: content
            anchors.fill: parent

            // The cards keep a readable width on a wide window.
            readonly property real columnWidth: Math.min(width - 32, 720)

            PullToRefresh {
                anchors.fill: parent
                flickable: list
                refreshing: pageModel.loading
                onRefresh: pageModel.reload()

                FocusFollowingListView {
                    id: list
                    objectName: "roomList"
                    anchors.fill: parent
                    model: pageModel.rooms
                    spacing: 12
                    boundsBehavior: Flickable.DragOverBounds
                    cacheBuffer: 1200
                    ScrollBar.vertical: ScrollBar {}

                    header: Item {
                        width: list.width
                        height: header.height + 24
                        Column {
                            id: header
                            anchors.top: parent.top
                            anchors.topMargin: 12
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            spacing: 12
                            // A day without bookings shows only its empty state.
                            visible: pageModel.hasBookingsToday
                            height: visible ? implicitHeight : 0

                            LocationChips {
                                model: pageModel
                            }
                            ImportChangesBanner {
                                width: parent.width
                                changes: pageModel.importChanges
                            }
                            DoorzittersCard {
                                width: parent.width
                                visible: shown
                                doorzitters: pageModel.doorzitters
                            }
                            SummaryBar {
                                width: parent.width
                                tiles: pageModel.summary
                            }
                            SearchField {
                                objectName: "searchField"
                                width: parent.width
                                placeholderText: "Zoek op zaalnaam"
                                text: pageModel.searchText
                                onTextChanged: pageModel.searchText = text
                            }
                            SegmentedButton {
                                objectName: "actionFilter"
                                segments: ["Actie nodig", "Alles"]
                                currentIndex: pageModel.actionNeededOnly ? 0 : 1
                                onActivated: index => pageModel.actionNeededOnly = index === 0
                            }
                        }
                    }

                    delegate: Item {
                        id: slot
                        required property var model
                        width: list.width
                        height: roomCard.height

                        RoomCard {
                            id: roomCard
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            room: slot.model
                            checklistRequired: pageModel.checklistRequired
                            importMark: pageModel.importChanges.marks[String(room.bookingId)] ?? null
                            onBookingChosen: index => pageModel.chooseBooking(room.name, index)
                            onCleaningTapped: pageModel.cycleCleaning(room.bookingId)
                            onSetupTapped: pageModel.cycleSetup(room.bookingId)
                            onInspectionTapped: pageModel.toggleInspected(room.bookingId)
                            onInterimTidyTapped: pageModel.toggleInterimTidy(room.bookingId)
                            onChecklistItemTapped: itemId => pageModel.toggleChecklistItem(itemId)
                            onBoxTapped: entryId => pageModel.toggleBox(entryId)
                        }
                    }

                    footer: Item {
                        width: list.width
                        height: pageModel.empty === ZalenPageModel.None ? 24
                                : Math.max(emptyState.implicitHeight, list.height - (list.headerItem ? list.headerItem.height : 0))
                        EmptyState {
                            id: emptyState
                            objectName: "emptyState"
                            anchors.fill: parent
                            visible: pageModel.empty !== ZalenPageModel.None
                            icon: pageModel.emptyIcon
                            title: pageModel.emptyTitle
                        }
                    }
                }
            }
        }
    }
}
