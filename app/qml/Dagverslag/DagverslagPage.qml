import QtQuick
import Dazururare
import Dazururare.Controls

// Dagverslag: the duty manager's report of one day at the shown location. The list heads with the
// location chips, the day bar and the warnings; each section is a card of rows (its heading, its
// items, its points, "Punt toevoegen"); closing and reopening end it. The page follows the
// location's live changes with silent reloads of the same day. Holders of the report's or the
// settings' right there also get the "Logboek" tab: the day log of the same location and day.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel
    readonly property DagverslagPageModel report: pageModel

    title: "Dagverslag / MOD"

    DagverslagPageModel {
        id: pageModel
    }

    TabBar {
        id: tabs
        objectName: "dagverslagTabs"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        visible: pageModel.logOffered && pageModel.face === PageViewModel.Content
        height: visible ? implicitHeight : 0
        fill: Theme.appBarBackground
        activeColor: Theme.appBarForeground
        inactiveColor: Qt.rgba(Theme.appBarForeground.r, Theme.appBarForeground.g,
                               Theme.appBarForeground.b, 0.72)

        TabButton { objectName: "verslagTab"; text: "Verslag" }
        TabButton { objectName: "logboekTab"; text: "Logboek" }
    }
    readonly property bool showsLog: tabs.visible && tabs.currentIndex === 1
    Connections {
        target: pageModel
        // Without the right the report is all there is.
        function onLogOfferedChanged() {
            if (!pageModel.logOffered)
                tabs.currentIndex = 0
        }
    }

    LocationPageBody {
        anchors.top: tabs.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        model: pageModel
        chipsInContent: true
        noLocationsPlain: true
        noLocationsTitle: "Nog geen locaties aangemaakt."

        Item {
            id: content
            anchors.fill: parent

            readonly property real columnWidth: Math.min(width - 32, 720)

            LogboekList {
                anchors.fill: parent
                visible: page.showsLog
                pageModel: page.report
                onDayPickRequested: dayPicker.open()
            }

            PullToRefresh {
                anchors.fill: parent
                visible: !page.showsLog
                flickable: list
                refreshing: pageModel.loading
                onRefresh: pageModel.reload()

                // The header's cards arrive with the data and grow it.
                TopKeepingListView {
                    id: list
                    objectName: "reportList"
                    anchors.fill: parent
                    model: pageModel.rows
                    boundsBehavior: Flickable.DragOverBounds
                    cacheBuffer: 1200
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
                            spacing: 10
                            LocationChips {
                                model: pageModel
                            }
                            DayBar {
                                width: parent.width
                                model: pageModel.dayBar
                                onPickRequested: dayPicker.open()
                            }
                            Rectangle {
                                objectName: "previousPointsWarning"
                                visible: pageModel.previousPointsWarning !== ""
                                width: parent.width
                                height: visible ? warning.implicitHeight + 20 : 0
                                radius: 8
                                color: Theme.warnBackground
                                Label {
                                    id: warning
                                    x: 10
                                    y: 10
                                    width: parent.width - 20
                                    text: pageModel.previousPointsWarning
                                    color: Theme.warnForeground
                                    font.pixelSize: 14
                                    wrapMode: Text.Wrap
                                }
                            }
                            Card {
                                objectName: "incompleteTasks"
                                visible: pageModel.incompleteTaskLines.length > 0
                                width: parent.width
                                contentItem: Column {
                                    spacing: 4
                                    Row {
                                        spacing: 8
                                        Icon {
                                            name: "warning_amber"
                                            size: 18
                                            color: Theme.warnForeground
                                        }
                                        Label {
                                            text: "Openstaande taken"
                                            font.pixelSize: 15
                                            font.weight: Font.Bold
                                        }
                                    }
                                    Label {
                                        width: parent.width
                                        text: "Niet alle schoonmaak-/zettaken van vandaag zijn afgerond:"
                                        color: Theme.mutedText
                                        font.pixelSize: 13
                                        wrapMode: Text.Wrap
                                    }
                                    Repeater {
                                        model: pageModel.shownTaskLines
                                        delegate: Label {
                                            required property string modelData
                                            width: parent.width
                                            text: "•  " + modelData
                                            font.pixelSize: 14
                                            wrapMode: Text.Wrap
                                        }
                                    }
                                    TextButton {
                                        objectName: "incompleteTasksMore"
                                        visible: pageModel.tasksFold
                                        text: pageModel.tasksToggleText
                                        onClicked: pageModel.tasksExpanded = !pageModel.tasksExpanded
                                    }
                                }
                            }
                            Label {
                                objectName: "noSections"
                                visible: pageModel.noSections
                                width: parent.width
                                topPadding: 24
                                horizontalAlignment: Text.AlignHCenter
                                text: "Nog geen secties ingesteld voor deze locatie. Voeg ze toe via Instellingen."
                                color: Theme.mutedText
                                wrapMode: Text.Wrap
                            }
                        }
                    }

                    delegate: Item {
                        id: slot
                        required property var model
                        width: list.width
                        height: reportRow.height

                        ReportRowDelegate {
                            id: reportRow
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: content.columnWidth
                            height: implicitHeight
                            pageModel: page.report
                            rowId: slot.model.rowId
                            sectionId: slot.model.sectionId
                            kind: slot.model.kind
                            text: slot.model.text
                            on: slot.model.on
                            assignee: slot.model.assignee
                            added: slot.model.added
                            important: slot.model.important
                            readOnly: slot.model.readOnly
                            dividerBelow: slot.model.dividerBelow
                            lastInCard: slot.model.lastInCard
                            onAddPointRequested: id => page.openPointDialog("Punt toevoegen", "", id, null)
                            onEditPointRequested: id => page.openPointDialog(
                                "Punt bewerken", pageModel.pointText(id), null, id)
                            onAssigneeRequested: id => page.openAssigneeDialog(id)
                        }
                    }

                    footer: Item {
                        width: list.width
                        height: pageModel.noSections ? 24 : ending.height + 40
                        Column {
                            id: ending
                            visible: !pageModel.noSections
                            anchors.horizontalCenter: parent.horizontalCenter
                            anchors.top: parent.top
                            anchors.topMargin: 8
                            width: content.columnWidth
                            spacing: 12
                            Label {
                                objectName: "closedText"
                                visible: pageModel.closed
                                width: parent.width
                                horizontalAlignment: Text.AlignHCenter
                                text: "Dagverslag is afgesloten."
                                font.weight: Font.DemiBold
                            }
                            OutlinedButton {
                                objectName: "reopenReport"
                                visible: pageModel.canReopen
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "Heropenen"
                                onClicked: pageModel.reopenReport()
                            }
                            FilledButton {
                                objectName: "closeReport"
                                visible: !pageModel.closed
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "Dagverslag afsluiten"
                                enabled: pageModel.canClose
                                onClicked: pageModel.closeReport()
                            }
                        }
                    }
                }
            }
        }
    }

    /// The point dialog for a new point in a section, or for an existing point.
    function openPointDialog(title, text, sectionId, pointId) {
        if (pageModel.readOnly) return
        dialogs.show(pointDialog, { title: title, initialText: text, sectionId: sectionId,
                                    pointId: pointId })
    }

    function openAssigneeDialog(pointId) {
        dialogs.show(assigneeDialog,
                     { pointId: pointId, choices: pageModel.assigneeChoices(pointId) })
    }

    DialogOpener {
        id: dialogs
        host: page
    }

    Component {
        id: pointDialog
        PointTextDialog {
            property var sectionId: null
            property var pointId: null
            onSaved: text => {
                if (pointId !== null)
                    pageModel.editPoint(pointId, text)
                else if (sectionId !== null)
                    pageModel.addPoint(sectionId, text)
            }
        }
    }

    Component {
        id: assigneeDialog
        AssigneeDialog {
            property var pointId: null
            onChosen: userId => pageModel.assignPoint(pointId, userId)
        }
    }

    DatePicker {
        id: dayPicker
        objectName: "reportDayPicker"
        date: pageModel.dayBar.day
        firstDate: pageModel.dayBar.firstDay
        lastDate: pageModel.dayBar.lastDay
        onChosen: date => pageModel.dayBar.pickDay(date)
    }
}
