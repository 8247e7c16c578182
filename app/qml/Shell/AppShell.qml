import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// What a signed-in user sees: the eleven main pages, one of them visible. A page is made when it
// is first shown, so it loads only then, and is kept from then on (it keeps its data and live
// stream while another is shown). From 900 wide
// the offered pages are in a rail on the left; narrower, in a bottom bar whose fifth
// destination opens the "Meer" sheet. A page can be pushed on top of all of it (the import page,
// a booking's detail) and is left with its back navigation; switching pages leaves it too.
Item {
    id: shell

    readonly property AppShellModel model: shellModel
    /// The pages pushed on top of the main pages.
    readonly property int pushedPages: pushed.depth
    /// A pushed page covers the frame: what lies beneath is hidden, from a screen reader too.
    readonly property bool covered: pushed.depth > 0

    /// Shows page (a Component or the URL of a PushedPage) on top, with these properties.
    function pushPage(page, properties) {
        const item = pushed.push(page, properties || {})
        item.backRequested.connect(shell.popPage)
        item.forceActiveFocus()
        return item
    }
    /// Leaves the page on top.
    function popPage() {
        // A StackView never pops its last item: that one goes with clear().
        if (pushed.depth > 1) {
            pushed.pop(pushed.get(pushed.depth - 2), T.StackView.Immediate)
            pushed.currentItem.forceActiveFocus()
        } else {
            pushed.clear(T.StackView.Immediate)
        }
    }

    /// Loads the shown page again, visibly, as its "Opnieuw proberen" does (F5, Ctrl+R).
    function reloadShown() {
        const slot = pages.children[shellModel.index]
        const page = pushed.depth > 0 ? pushed.currentItem : (slot ? slot.item : null)
        if (page && page.model && typeof page.model.reload === "function")
            page.model.reload()
    }

    Shortcut {
        objectName: "reloadShortcut"
        sequences: ["F5", "Ctrl+R"]
        onActivated: shell.reloadShown()
    }

    // The place of one main page in the stack: empty until the page is first shown.
    component PageSlot: Loader {
        required property int page
        active: shellModel.madePages[page] === true
    }

    AppShellModel {
        id: shellModel
        width: shell.width
        onMoreSheetRequested: moreSheet.open()
        onPageSwitched: pushed.clear(T.StackView.Immediate)
    }

    // Late room tasks as system notifications; a click opens Zalen at the room.
    LateNotifier {
        id: lateNotifier
        zalenInFront: shellModel.index === 2 && !shell.covered
                      && Qt.application.state === Qt.ApplicationActive
        onRoomRequested: (locationId, room) => {
            AppGlobals.selectedLocationId = locationId
            shellModel.switchTab(2)
            const zalen = pages.children[2] ? pages.children[2].item : null
            if (zalen)
                zalen.showRoom(room)
            const window = shell.Window.window
            if (window) {
                window.raise()
                window.requestActivate()
            }
        }
    }

    // Once now and every two hours: a new version is offered once by this shell.
    UpdateSchedule {
        onOffered: dialog => updateOpener.open(dialog)
    }
    UpdateDialogOpener {
        id: updateOpener
        objectName: "updateOpener"
        host: shell
    }

    NavigationRail {
        id: rail
        objectName: "navigationRail"
        visible: shellModel.rail && !shell.covered
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: shellModel.rail ? implicitWidth : 0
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
        width: shellModel.rail ? 1 : 0
    }

    StackLayout {
        id: pages
        objectName: "pageStack"
        anchors.top: parent.top
        anchors.left: railDivider.right
        anchors.right: parent.right
        anchors.bottom: shellModel.rail ? parent.bottom : bar.top
        visible: !shell.covered
        currentIndex: shellModel.index

        PageSlot {
            page: 0
            sourceComponent: DashboardPage {
                objectName: "DashboardPage"
                switchTab: index => shellModel.switchTab(index)
            }
        }
        PageSlot {
            page: 1
            sourceComponent: ReceptiePage {
                objectName: "ReceptiePage"
                onImportRequested: shell.pushPage(importPage)
            }
        }
        PageSlot {
            page: 2
            sourceComponent: ZalenPage { objectName: "ZalenPage" }
        }
        PageSlot {
            page: 3
            sourceComponent: MaaltijdPage { objectName: "MaaltijdPage" }
        }
        PageSlot {
            page: 4
            sourceComponent: DozenagendaPage { objectName: "DozenagendaPage" }
        }
        PageSlot {
            page: 5
            sourceComponent: VoorwerpenPage { objectName: "VoorwerpenPage" }
        }
        PageSlot {
            page: 6
            sourceComponent: DagverslagPage { objectName: "DagverslagPage" }
        }
        PageSlot {
            page: 7
            sourceComponent: PlanningPage {
                objectName: "PlanningPage"
                onDetailRequested: detail => shell.pushPage(bookingDetailPage, { detail: detail })
            }
        }
        PageSlot {
            page: 8
            sourceComponent: BookingsPage {
                objectName: "BookingsPage"
                onDetailRequested: detail => shell.pushPage(bookingDetailPage, { detail: detail })
            }
        }
        PageSlot {
            page: 9
            sourceComponent: LocatiePage { objectName: "LocatiePage" }
        }
        PageSlot {
            page: 10
            sourceComponent: InstellingenPage {
                objectName: "InstellingenPage"
                onProfilePhotoRequested: shell.pushPage(profilePhotoPage)
            }
        }
    }

    NavigationBar {
        id: bar
        objectName: "navigationBar"
        visible: !shellModel.rail && !shell.covered
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: shellModel.rail ? 0 : implicitHeight
        destinations: shellModel.barDestinations
        currentIndex: shellModel.barCurrentIndex
        onActivated: position => shellModel.activateBar(position)
    }

    T.StackView {
        id: pushed
        objectName: "pushedPages"
        anchors.fill: parent
        visible: depth > 0
        // Pages come and go at once: no transitions.
        pushEnter: null
        pushExit: null
        popEnter: null
        popExit: null
        replaceEnter: null
        replaceExit: null
    }

    Component {
        id: bookingDetailPage
        BookingDetailPage { objectName: "BookingDetailPage" }
    }

    Component {
        id: profilePhotoPage
        ProfilePhotoPage { objectName: "ProfilePhotoPage" }
    }

    Component {
        id: importPage
        ImportPage { objectName: "ImportPage" }
    }

    MoreSheet {
        id: moreSheet
        objectName: "moreSheet"
        rows: shellModel.moreRows
        onChosen: index => shellModel.switchTab(index)
    }
}
