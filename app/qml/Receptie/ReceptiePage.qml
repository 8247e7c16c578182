import QtQuick
import Dazururare
import Dazururare.Controls

// Receptie: today's bookings at the shown location, each with its key and meal badges and the
// meal-times button. Above the list the switch for only the open bookings with the counter, the
// search field and the sort menu; the list itself heads with the location chips.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    /// The app bar's import button: the shell opens the import page on top of this one.
    signal importRequested()

    title: "Receptie"
    actions: [
        IconButton {
            objectName: "importButton"
            iconName: "upload_file"
            toolTip: "PowerBI-import"
            foreground: Theme.appBarForeground
            onClicked: page.importRequested()
        }
    ]

    ReceptiePageModel {
        id: pageModel
    }

    /// The clock button of a row: the dialog edits a draft of that booking's times.
    function editMealTimes(bookingId) {
        dialogs.open(mealTimesDialog, pageModel.editMealTimes(bookingId))
    }
    DraftDialogOpener {
        id: dialogs
        host: page
    }

    LocationPageBody {
        anchors.fill: parent
        model: pageModel
        chipsInContent: true
        noLocationsSubtitle: "Maak een locatie aan via Instellingen om Receptie te gebruiken."

        Item {
            id: content
            anchors.fill: parent

            // The rows and the controls above them keep a readable width on a wide window.
            readonly property real columnWidth: Math.min(width - 32, 880)

            Column {
                id: controls
                anchors.top: parent.top
                anchors.topMargin: 12
                anchors.horizontalCenter: parent.horizontalCenter
                width: content.columnWidth
                spacing: 8

                Item {
                    width: parent.width
                    height: onlyOpenSwitch.implicitHeight

                    Switch {
                        id: onlyOpenSwitch
                        objectName: "onlyOpenSwitch"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Toon alleen openstaand"
                        checked: pageModel.onlyOpen
                        onToggled: pageModel.onlyOpen = checked
                    }
                    Label {
                        objectName: "counter"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: pageModel.counterText
                        color: Theme.mutedText
                        wrapMode: Text.NoWrap
                        Accessible.name: pageModel.counterSpokenText
                    }
                }
                Item {
                    width: parent.width
                    height: searchField.implicitHeight

                    SearchField {
                        id: searchField
                        objectName: "searchField"
                        anchors.left: parent.left
                        anchors.right: sortButton.left
                        anchors.rightMargin: 8
                        placeholderText: "Zoek op naam, organisatie, M-nummer of zaal"
                        text: pageModel.searchText
                        onTextChanged: pageModel.searchText = text
                    }
                    IconButton {
                        id: sortButton
                        objectName: "sortButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "sort"
                        toolTip: "Sorteren"
                        onClicked: sortMenu.popup(sortButton, sortButton.width - sortMenu.width, sortButton.height)
                    }
                    Menu {
                        id: sortMenu
                        objectName: "sortMenu"

                        Repeater {
                            model: pageModel.sortOptions
                            delegate: MenuItem {
                                required property var modelData
                                objectName: "sortOption_" + modelData.label
                                text: modelData.label
                                checkable: true
                                checked: pageModel.sort === modelData.value
                                iconName: checked ? "radio_button_checked" : "radio_button_unchecked"
                                onTriggered: pageModel.sort = modelData.value
                            }
                        }
                    }
                }
            }

            PullToRefresh {
                anchors.top: controls.bottom
                anchors.topMargin: 8
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                flickable: list
                refreshing: pageModel.loading
                onRefresh: pageModel.reload()

                // The header's cards arrive with the data and grow it.
                TopKeepingListView {
                    id: list
                    objectName: "bookingList"
                    anchors.fill: parent
                    model: pageModel.rows
                    boundsBehavior: Flickable.DragOverBounds
                    // Rows are measured ahead, so the scroll bar does not jump while scrolling.
                    cacheBuffer: 800
                    ScrollBar.vertical: ScrollBar {}

                    header: Item {
                        width: list.width
                        height: header.height + (header.height > 0 ? 12 : 0)
                        Column {
                            id: header
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            spacing: 12
                            LocationChips {
                                model: pageModel
                            }
                            ImportChangesBanner {
                                width: parent.width
                                changes: pageModel.importChanges
                            }
                            // The day's cards come with the rows: an empty list shows only
                            // its empty state.
                            DoorzittersCard {
                                width: parent.width
                                visible: shown && pageModel.empty === ReceptiePageModel.None
                                doorzitters: pageModel.doorzitters
                            }
                            QuarterBarsCard {
                                width: parent.width
                                visible: shown && pageModel.empty === ReceptiePageModel.None
                                overview: pageModel.quarterBars
                            }
                        }
                    }

                    delegate: Item {
                        id: slot
                        required property int index
                        required property var model
                        width: list.width
                        height: row.height

                        BookingRow {
                            id: row
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            height: implicitHeight
                            index: slot.index
                            last: slot.index === list.count - 1
                            bookingId: slot.model.bookingId
                            title: slot.model.title
                            placeLine: slot.model.placeLine
                            timeLine: slot.model.timeLine
                            canTend: slot.model.canTend
                            keyText: slot.model.keyText
                            keyColor: slot.model.keyColor
                            keySpokenText: slot.model.keySpokenText
                            keyChangeText: slot.model.keyChangeText
                            lunchShown: slot.model.lunchShown
                            lunchText: slot.model.lunchText
                            lunchColor: slot.model.lunchColor
                            lunchSpokenText: slot.model.lunchSpokenText
                            lunchChangeText: slot.model.lunchChangeText
                            dinnerShown: slot.model.dinnerShown
                            dinnerText: slot.model.dinnerText
                            dinnerColor: slot.model.dinnerColor
                            dinnerSpokenText: slot.model.dinnerSpokenText
                            dinnerChangeText: slot.model.dinnerChangeText
                            importMark: pageModel.importChanges.marks[String(slot.model.bookingId)] ?? null
                            onKeyTapped: pageModel.cycleKey(bookingId)
                            onLunchTapped: pageModel.toggleLunch(bookingId)
                            onDinnerTapped: pageModel.toggleDinner(bookingId)
                            onMealTimesRequested: page.editMealTimes(bookingId)
                        }
                    }

                    footer: Item {
                        width: list.width
                        height: pageModel.empty === ReceptiePageModel.None ? 24
                                                                            : Math.max(emptyState.implicitHeight, list.height - (list.headerItem ? list.headerItem.height : 0))
                        EmptyState {
                            id: emptyState
                            objectName: "emptyState"
                            anchors.fill: parent
                            visible: pageModel.empty !== ReceptiePageModel.None
                            icon: pageModel.empty === ReceptiePageModel.NoBookings ? "event"
                                : pageModel.empty === ReceptiePageModel.NothingFound ? "search_off"
                                : "done"
                            title: pageModel.emptyTitle
                            subtitle: pageModel.emptySubtitle
                        }
                    }
                }
            }
        }
    }

    Component {
        id: mealTimesDialog
        MealTimesDialog {
            onSaveRequested: draft => pageModel.saveMealTimes(draft)
        }
    }
}
