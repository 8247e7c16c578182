import QtQuick
import Dazururare
import Dazururare.Controls

// Boekingen: the bookings of the shown location for this week, this month or all time, narrowed
// as the user types; a row opens the booking's detail page on top.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    /// A row's detail page: the shell pushes it.
    signal detailRequested(BookingDetailModel detail)

    title: "Boekingen"

    BookingsPageModel {
        id: pageModel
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

            readonly property real columnWidth: Math.min(width - 32, 880)

            PullToRefresh {
                anchors.fill: parent
                flickable: list
                refreshing: pageModel.loading
                onRefresh: pageModel.reload()

                FocusFollowingListView {
                    id: list
                    objectName: "bookingsList"
                    anchors.fill: parent
                    model: pageModel.rows
                    boundsBehavior: Flickable.DragOverBounds
                    cacheBuffer: 800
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
                            LocationChips {
                                model: pageModel
                            }
                            Flow {
                                objectName: "rangeChips"
                                width: parent.width
                                spacing: 8
                                Repeater {
                                    model: [
                                        { label: "Deze week", value: BookingsPageModel.Week },
                                        { label: "Deze maand", value: BookingsPageModel.Maand },
                                        { label: "Alles", value: BookingsPageModel.Alles }
                                    ]
                                    delegate: Chip {
                                        required property var modelData
                                        objectName: "rangeChip_" + modelData.label
                                        text: modelData.label
                                        checkable: true
                                        checked: pageModel.range === modelData.value
                                        onClicked: {
                                            pageModel.range = modelData.value
                                            checked = Qt.binding(() => pageModel.range === modelData.value)
                                        }
                                    }
                                }
                            }
                            SearchField {
                                objectName: "searchField"
                                width: parent.width
                                placeholderText: "Zoek op M-nummer, zaal, organisatie of omschrijving"
                                text: pageModel.searchText
                                onTextChanged: pageModel.searchText = text
                            }
                        }
                    }

                    delegate: Item {
                        id: slot
                        required property int index
                        required property var model
                        width: list.width
                        height: row.height

                        BookingsRow {
                            id: row
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            height: implicitHeight
                            first: slot.index === 0
                            last: slot.index === list.count - 1
                            bookingId: slot.model.bookingId
                            title: slot.model.title
                            line: slot.model.line
                            cancelled: slot.model.cancelled
                            onClicked: {
                                const detail = pageModel.openDetail(bookingId)
                                if (detail)
                                    page.detailRequested(detail)
                            }
                        }
                    }

                    footer: EmptyListFooter {
                        textName: "noBookings"
                        text: "Geen boekingen gevonden."
                        minimumHeight: 80
                    }
                }
            }
        }
    }
}
