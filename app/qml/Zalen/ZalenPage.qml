import QtQuick
import Dazururare
import Dazururare.Controls

// Zalen: one card per room that has bookings today at the shown location, with what has to
// happen in it. Above the cards, scrolling with them: the location chips, the doorzitters, the
// summary of all rooms, the search field and "Actie nodig" / "Alles". Holders of "zaalzet",
// "controle" or "instellingen" there also get the "Cijfers" tab: the crew's times.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    title: "Zalen"

    ZalenPageModel {
        id: pageModel
    }

    CijfersAccess {
        id: cijfersAccess
        locationId: pageModel.locationId
    }
    TabBar {
        id: tabs
        objectName: "zalenTabs"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        visible: cijfersAccess.offered && pageModel.face === PageViewModel.Content
        height: visible ? implicitHeight : 0
        fill: Theme.appBarBackground
        activeColor: Theme.appBarForeground
        inactiveColor: Qt.rgba(Theme.appBarForeground.r, Theme.appBarForeground.g,
                               Theme.appBarForeground.b, 0.72)

        TabButton { objectName: "vandaagTab"; text: "Vandaag" }
        TabButton { objectName: "cijfersTab"; text: "Cijfers" }
    }
    readonly property bool showsFigures: tabs.visible && tabs.currentIndex === 1
    // The figures load when the tab is first shown, and stay from then on.
    property bool figuresMade: false
    onShowsFiguresChanged: if (showsFigures) figuresMade = true
    Loader {
        objectName: "cijfersLoader"
        anchors.top: tabs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        active: page.figuresMade
        visible: page.showsFigures
        sourceComponent: CijfersTab {}
    }
    /// A notification's room: the rooms tab, every room, searched by its name.
    function showRoom(name) {
        tabs.currentIndex = 0
        pageModel.actionNeededOnly = false
        pageModel.searchText = name
    }

    LocationPageBody {
        anchors.top: tabs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: !page.showsFigures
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
