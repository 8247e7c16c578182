import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// What a signed-in user sees: the eleven main pages, all created at once and kept alive (so each
// keeps its data and live stream while another is shown), one of them visible. From 900 wide
// the offered pages are in a rail on the left; narrower, in a bottom bar whose fifth
// destination opens the "Meer" sheet.
Item {
    id: shell

    readonly property AppShellModel model: shellModel

    AppShellModel {
        id: shellModel
        width: shell.width
        onMoreSheetRequested: moreSheet.open()
    }

    NavigationRail {
        id: rail
        objectName: "navigationRail"
        visible: shellModel.rail
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: visible ? implicitWidth : 0
        destinations: shellModel.railDestinations
        currentIndex: shellModel.railCurrentIndex
        onActivated: position => shellModel.activateRail(position)
    }

    Divider {
        id: railDivider
        vertical: true
        visible: rail.visible
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: rail.right
        width: visible ? 1 : 0
    }

    StackLayout {
        id: pages
        objectName: "pageStack"
        anchors.top: parent.top
        anchors.left: railDivider.right
        anchors.right: parent.right
        anchors.bottom: bar.visible ? bar.top : parent.bottom
        currentIndex: shellModel.index

        DashboardPage { objectName: "DashboardPage"; switchTab: index => shellModel.switchTab(index) }
        ReceptiePage { objectName: "ReceptiePage" }
        ZalenPage { objectName: "ZalenPage" }
        LunchDinerPage { objectName: "LunchDinerPage" }
        DozenagendaPage { objectName: "DozenagendaPage" }
        VoorwerpenPage { objectName: "VoorwerpenPage" }
        DagverslagPage { objectName: "DagverslagPage" }
        PlanningPage { objectName: "PlanningPage" }
        BookingsPage { objectName: "BookingsPage" }
        LocatiePage { objectName: "LocatiePage" }
        InstellingenPage { objectName: "InstellingenPage" }
    }

    NavigationBar {
        id: bar
        objectName: "navigationBar"
        visible: !shellModel.rail
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? implicitHeight : 0
        destinations: shellModel.barDestinations
        currentIndex: shellModel.barCurrentIndex
        onActivated: position => shellModel.activateBar(position)
    }

    MoreSheet {
        id: moreSheet
        objectName: "moreSheet"
        rows: shellModel.moreRows
        onChosen: index => shellModel.switchTab(index)
    }
}
