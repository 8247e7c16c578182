import QtQuick
import Dazururare
import Dazururare.Controls

// Planning: the bookings of one day at the shown location, per room in room order, each room's
// bookings by start. The day bar steps a day back or forward, or opens the date picker; the
// list heads with the location chips and the day bar and scrolls them away with the rows.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    /// A row's detail page: the shell pushes it.
    signal detailRequested(BookingDetailModel detail)

    title: "Planning"

    PlanningPageModel {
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

            readonly property real columnWidth: Math.min(width - 32, 720)

            PullToRefresh {
                anchors.fill: parent
                flickable: list
                refreshing: pageModel.loading
                onRefresh: pageModel.reload()

                TopKeepingListView {
                    id: list
                    objectName: "planningList"
                    anchors.fill: parent
                    model: pageModel.bookings
                    boundsBehavior: Flickable.DragOverBounds
                    cacheBuffer: 800
                    ScrollBar.vertical: ScrollBar {}

                    header: Item {
                        width: list.width
                        height: header.height + 16
                        Column {
                            id: header
                            anchors.top: parent.top
                            anchors.topMargin: 12
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            spacing: 8
                            LocationChips {
                                model: pageModel
                            }
                            ImportChangesBanner {
                                width: parent.width
                                changes: pageModel.importChanges
                            }
                            DayBar {
                                width: parent.width
                                model: pageModel.dayBar
                                onPickRequested: dayPicker.open()
                            }
                        }
                    }

                    section.property: "room"
                    section.delegate: Item {
                        required property string section
                        width: list.width
                        height: heading.implicitHeight + 20
                        Label {
                            id: heading
                            anchors.bottom: parent.bottom
                            anchors.bottomMargin: 6
                            x: (list.width - content.columnWidth) / 2 + 4
                            text: parent.section
                            font.pixelSize: 13
                            font.weight: Font.Bold
                            font.letterSpacing: 0.3
                            color: Theme.mutedText
                            Accessible.role: Accessible.Heading
                            Accessible.name: text
                        }
                    }

                    delegate: Item {
                        id: slot
                        required property var model
                        width: list.width
                        height: row.height

                        PlanningRow {
                            id: row
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            height: implicitHeight
                            bookingId: slot.model.bookingId
                            title: slot.model.title
                            times: slot.model.times
                            organisation: slot.model.organisation
                            guests: slot.model.guests
                            firstInRoom: slot.model.firstInRoom
                            lastInRoom: slot.model.lastInRoom
                            importMark: pageModel.importChanges.marks[String(slot.model.bookingId)] ?? null
                            onClicked: {
                                const detail = pageModel.openDetail(bookingId)
                                if (detail)
                                    page.detailRequested(detail)
                            }
                        }
                    }

                    footer: EmptyListFooter {
                        textName: "noBookings"
                        text: "Geen boekingen op deze dag."
                        minimumHeight: 80
                    }
                }
            }
        }
    }

    DatePicker {
        id: dayPicker
        objectName: "planningDayPicker"
        date: pageModel.dayBar.day
        firstDate: pageModel.dayBar.firstDay
        lastDate: pageModel.dayBar.lastDay
        onChosen: date => pageModel.dayBar.pickDay(date)
    }
}
