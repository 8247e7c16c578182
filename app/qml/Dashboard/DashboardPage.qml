import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// Dashboard: today's key figures of the location, the open action points of the other day
// screens (a tap switches to the page where each is dealt with) and the user's quick links.
// Location-bound: it follows the selected location and reloads silently on its changes.
MainPage {
    id: page

    readonly property DashboardPageModel model: pageModel

    /// The shell's page switch, for tiles that jump to a page.
    property var switchTab: null

    title: "Dashboard"

    DashboardPageModel {
        id: pageModel
    }

    LocationPageBody {
        anchors.fill: parent
        model: pageModel
        chipsInContent: true
        noLocationsPlain: true
        noLocationsTitle: "Nog geen locaties aangemaakt."

        PullToRefresh {
            anchors.fill: parent
            flickable: list
            refreshing: pageModel.loading
            onRefresh: pageModel.reload()

            TopKeepingListView {
                id: list
                objectName: "dashboardList"
                anchors.fill: parent
                clip: true
                spacing: 8
                boundsBehavior: Flickable.DragOverBounds
                bottomMargin: 16
                model: pageModel.actionPoints
                ScrollBar.vertical: ScrollBar {}
                Accessible.role: Accessible.List
                Accessible.name: "Actiepunten"

                header: Column {
                    width: ListView.view.width
                    topPadding: 16
                    bottomPadding: 16
                    spacing: 12

                    LocationChips {
                        model: pageModel
                        x: 16
                        width: parent.width - 32
                    }
                    Label {
                        objectName: "latestImport"
                        x: 16
                        width: parent.width - 32
                        visible: text !== ""
                        text: pageModel.latestImportText
                        color: Theme.mutedText
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        x: 16
                        width: parent.width - 32
                        spacing: 12
                        KpiTile {
                            objectName: "kpiBookings"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            value: page.figure(pageModel.bookingCount)
                            label: "boekingen vandaag"
                        }
                        KpiTile {
                            objectName: "kpiGuests"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            value: page.figure(pageModel.guestCount)
                            label: "verwachte gasten"
                        }
                    }
                    RowLayout {
                        x: 16
                        width: parent.width - 32
                        spacing: 12
                        KpiTile {
                            objectName: "kpiLunch"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            value: page.figure(pageModel.lunchCount)
                            label: "verwacht aantal lunch"
                        }
                        KpiTile {
                            objectName: "kpiDinner"
                            visible: pageModel.showsDinner
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            value: page.figure(pageModel.dinnerCount)
                            label: "verwacht aantal diner"
                        }
                    }
                }

                delegate: ActionTile {
                    required property var model
                    objectName: "actionTile"
                    x: 16
                    width: ListView.view.width - 32
                    text: model.text
                    ok: model.ok
                    tappable: model.page >= 0
                    onClicked: {
                        if (tappable && page.switchTab)
                            page.switchTab(model.page)
                    }
                }

                footer: Item {
                    width: ListView.view.width
                    height: links.visible ? links.height + 24 : 0
                    QuickLinksCard {
                        id: links
                        objectName: "quickLinks"
                        visible: pageModel.quickLinkGroups.length > 0
                        x: 16
                        y: 16
                        width: parent.width - 32
                        groups: pageModel.quickLinkGroups
                        onLinkChosen: url => pageModel.openQuickLink(url)
                    }
                }
            }
        }
    }

    /// A figure, or a dash while the bookings could not be asked.
    function figure(count) {
        return pageModel.figuresKnown ? String(count) : "–"
    }
}
