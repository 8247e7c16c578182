import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// The Maaltijd "Week" tab: a week of the shown location, Monday to Saturday, with the meals the
// server counts per day and the week's doorzitters. The chevrons step a week, the title opens
// the week picker. The model is the Maaltijd page's WeekTabModel; the tab starts it on its
// first show.
Item {
    id: tab

    required property WeekTabModel model

    readonly property color teal: "#FF0D5257"

    onVisibleChanged: if (visible) model.start()
    Component.onCompleted: if (visible) model.start()

    BusyIndicator {
        objectName: "weekBusy"
        anchors.centerIn: parent
        visible: tab.model.face === PageViewModel.Loading
        running: visible
    }

    // The failure, pulled down like the lists, loads the week again.
    PullToRefresh {
        anchors.fill: parent
        visible: tab.model.face === PageViewModel.Error
        flickable: errorScroller
        refreshing: tab.model.loading
        onRefresh: tab.model.reload()

        Flickable {
            id: errorScroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: height
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragOverBounds

            Column {
                objectName: "weekError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 480)
                spacing: 16

                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: tab.model.errorText
                }
                FilledButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Opnieuw proberen"
                    onClicked: tab.model.reload()
                }
            }
        }
    }

    Flickable {
        id: list
        objectName: "weekList"
        anchors.fill: parent
        visible: tab.model.face === PageViewModel.Content && tab.model.hasWeek
        contentWidth: width
        contentHeight: content.implicitHeight + 32
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        FocusFollower { flickable: list }

        Column {
            id: content
            x: 16 + Math.max(0, (list.width - 32 - width) / 2)
            y: 16
            width: Math.min(list.width - 32, 960)
            spacing: 16

            RowLayout {
                width: parent.width

                IconButton {
                    objectName: "previousWeek"
                    iconName: "chevron_left"
                    toolTip: "Vorige week"
                    onClicked: tab.model.changeWeek(-1)
                }
                T.AbstractButton {
                    id: weekButton
                    objectName: "weekTitle"
                    Layout.fillWidth: true
                    implicitHeight: titleColumn.implicitHeight + 8
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    text: tab.model.title + ", " + tab.model.rangeLabel

                    Accessible.role: Accessible.Button
                    Accessible.name: text + ", kies een week"
                    Accessible.onPressAction: ButtonActions.click(weekButton)
                    Keys.onReturnPressed: ButtonActions.click(weekButton)
                    Keys.onEnterPressed: ButtonActions.click(weekButton)
                    onClicked: {
                        tab.model.openPicker()
                        picker.open()
                    }

                    contentItem: Column {
                        id: titleColumn
                        Row {
                            anchors.horizontalCenter: parent.horizontalCenter
                            spacing: 2
                            Text {
                                text: tab.model.title
                                font.family: Theme.fontFamily
                                font.pixelSize: 16
                                font.weight: Font.DemiBold
                                color: Theme.dark ? Theme.text : tab.teal
                            }
                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "expand_more"
                                size: 18
                                color: Theme.dark ? Theme.text : tab.teal
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tab.model.rangeLabel
                            font: Theme.bodySmall
                            color: Theme.mutedText
                        }
                    }
                    background: Rectangle {
                        radius: 8
                        color: "transparent"
                        StateLayer {
                            color: Theme.text
                            hovered: weekButton.hovered
                            pressed: weekButton.down
                            focused: weekButton.visualFocus
                        }
                        FocusRing {
                            shown: weekButton.visualFocus
                            cornerRadius: parent.radius
                        }
                    }
                }
                IconButton {
                    objectName: "nextWeek"
                    iconName: "chevron_right"
                    toolTip: "Volgende week"
                    onClicked: tab.model.changeWeek(1)
                }
            }

            Grid {
                id: tiles
                objectName: "weekDays"
                readonly property bool narrow: width < 420
                readonly property real tileWidth: (width - (columns - 1) * columnSpacing) / columns
                width: parent.width
                columns: narrow ? 3 : Math.max(1, tab.model.days.count)
                columnSpacing: 8
                rowSpacing: 8

                Repeater {
                    model: tab.model.days
                    delegate: WeekDayTile {
                        required property var model
                        width: tiles.tileWidth
                        // The tile's shape, but never taller than what it holds: on a wide
                        // window the days would stand as empty columns.
                        height: Math.min(width / (tiles.narrow ? 1.05 : 0.72), implicitHeight)
                        day: model
                    }
                }
            }

            Card {
                objectName: "weekDoorzitters"
                width: parent.width
                visible: tab.model.doorzitters.count > 0

                contentItem: Column {
                    spacing: 12

                    Label {
                        text: "Doorzitters deze week"
                        font: Theme.titleSmall
                    }
                    Repeater {
                        model: tab.model.doorzitters
                        delegate: WeekDoorzitterRow {
                            required property var model
                            width: parent.width
                            row: model
                        }
                    }
                    DoorzittersLegend {
                        width: parent.width
                    }
                }
            }
        }
    }

    WeekPickerSheet {
        id: picker
        model: tab.model
    }
}
