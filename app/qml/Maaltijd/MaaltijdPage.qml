import QtQuick
import Dazururare
import Dazururare.Controls

// Maaltijd: the kitchen's and restaurant's view of today's meals at the selected location, and
// of its week. It follows the selected location and reloads silently on the location's
// change events, so the lunch bars move while guests come in.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    title: "Maaltijd"

    MaaltijdPageModel {
        id: pageModel
    }

    TabBar {
        id: tabs
        objectName: "maaltijdTabs"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        visible: pageModel.face === PageViewModel.Content
        height: visible ? implicitHeight : 0
        fill: Theme.appBarBackground
        activeColor: Theme.appBarForeground
        inactiveColor: Qt.rgba(Theme.appBarForeground.r, Theme.appBarForeground.g,
                               Theme.appBarForeground.b, 0.72)

        TabButton { objectName: "vandaagTab"; text: "Vandaag" }
        TabButton { objectName: "weekTab"; text: "Week" }
    }

    LocationPageBody {
        anchors.top: tabs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: pageModel
        chipsInContent: true
        noLocationsSubtitle: "Maak een locatie aan via Instellingen om Maaltijd te gebruiken."

        PullToRefresh {
            objectName: "vandaag"
            anchors.fill: parent
            visible: tabs.currentIndex === 0
            flickable: today
            refreshing: pageModel.loading
            onRefresh: pageModel.reload()

            Flickable {
                id: today
                objectName: "todayList"
                anchors.fill: parent
                contentWidth: width
                contentHeight: pageModel.nothingToday ? height : blocks.implicitHeight + 32
                flickableDirection: Flickable.VerticalFlick
                boundsBehavior: Flickable.DragOverBounds
                ScrollBar.vertical: ScrollBar {}
                FocusFollower { flickable: today }

                // Nothing to show today: only this, not even the location chips.
                EmptyState {
                    objectName: "nothingToday"
                    width: today.width
                    height: today.height
                    visible: pageModel.nothingToday
                    icon: "restaurant"
                    title: "Geen lunch/diner-boekingen vandaag"
                }

                Column {
                    id: blocks
                    x: 16 + Math.max(0, (today.width - 32 - width) / 2)
                    y: 16
                    width: Math.min(today.width - 32, 960)
                    spacing: 12
                    visible: !pageModel.nothingToday

                    LocationChips {
                        width: parent.width
                        model: pageModel
                    }
                    ImportChangesBanner {
                        width: parent.width
                        changes: pageModel.importChanges
                    }
                    DoorzittersCard {
                        width: parent.width
                        visible: pageModel.showsDoorzitters
                        doorzitters: pageModel.doorzitters
                    }
                    QuarterBarsCard {
                        width: parent.width
                        visible: pageModel.showsQuarterBars
                        overview: pageModel.quarterBars
                    }
                    QuarterBlock {
                        objectName: "lunchQuarters"
                        width: parent.width
                        visible: pageModel.showsLunchQuarters
                        title: "Lunch per kwartier"
                        quarters: pageModel.lunchQuarters
                    }
                    QuarterBlock {
                        objectName: "dinnerQuarters"
                        width: parent.width
                        visible: pageModel.showsDinnerQuarters
                        title: "Diner per kwartier"
                        quarters: pageModel.dinnerQuarters
                    }
                    ListBlock {
                        objectName: "zaalarrangementen"
                        width: parent.width
                        visible: pageModel.showsZaalarrangementen
                        title: "Zaalarrangementen"
                        model: pageModel.zaalarrangementen
                        marks: pageModel.importChanges.marks
                    }
                    ListBlock {
                        objectName: "bijzonderheden"
                        width: parent.width
                        visible: pageModel.showsDiets
                        title: "Bijzonderheden"
                        model: pageModel.diets
                        marks: pageModel.importChanges.marks
                    }
                    ListBlock {
                        objectName: "koeken"
                        width: parent.width
                        visible: pageModel.showsCakes
                        title: "Koeken op zaal"
                        model: pageModel.cakes
                        marks: pageModel.importChanges.marks
                    }
                }
            }
        }

        WeekTab {
            objectName: "week"
            anchors.fill: parent
            visible: tabs.currentIndex === 1
            model: pageModel.week
        }
    }
}
