import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// The Material 3 date picker as a modal dialog: the chosen day as its headline, a month of days
// (Monday first, Dutch names) with arrows to the month before and after, and only the days of
// the window [firstDate, lastDate] to choose. Opened on a day outside the window it starts at
// the nearer edge. OK hands the day over as "2026-12-16"; Escape and "Annuleren" keep nothing.
Dialog {
    id: picker

    /// The day it opens on, "2026-12-16"; empty for today.
    property string date
    /// The window's first and last day, "2026-12-16"; empty leaves that side open.
    property string firstDate
    property string lastDate
    /// The day chosen with OK.
    signal chosen(string date)

    readonly property int cellSize: 44

    title: "Datum kiezen"
    onAboutToShow: month.start(date)

    DatePickerMonth {
        id: month
        firstDate: picker.firstDate
        lastDate: picker.lastDate
    }

    Label {
        objectName: "datePickerHeadline"
        width: parent.width
        text: month.headline
        font: Theme.titleMedium
    }

    Item {
        width: 7 * picker.cellSize
        height: 48

        Label {
            objectName: "datePickerMonth"
            anchors.left: parent.left
            anchors.leftMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: month.title
            font: Theme.titleSmall
        }
        Row {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            IconButton {
                objectName: "previousMonth"
                iconName: "chevron_left"
                toolTip: "Vorige maand"
                enabled: month.canGoBack
                onClicked: month.moveMonth(-1)
            }
            IconButton {
                objectName: "nextMonth"
                iconName: "chevron_right"
                toolTip: "Volgende maand"
                enabled: month.canGoForward
                onClicked: month.moveMonth(1)
            }
        }
    }

    Grid {
        objectName: "datePickerGrid"
        columns: 7

        Repeater {
            model: month.weekdays
            delegate: Text {
                required property string modelData
                width: picker.cellSize
                height: 32
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: modelData
                font: Theme.bodySmall
                color: Theme.mutedText
                Accessible.ignored: true
            }
        }
        Repeater {
            model: month.days
            delegate: Item {
                id: cell
                required property var modelData
                width: picker.cellSize
                height: picker.cellSize

                T.AbstractButton {
                    id: day
                    objectName: "day_" + cell.modelData.date
                    anchors.centerIn: parent
                    width: 40
                    height: 40
                    visible: cell.modelData.day > 0
                    enabled: cell.modelData.allowed
                    focusPolicy: Qt.StrongFocus
                    hoverEnabled: true
                    text: cell.modelData.day

                    Accessible.role: Accessible.Button
                    Accessible.name: cell.modelData.name + (cell.modelData.selected ? ", gekozen" : "")
                    Accessible.onPressAction: ButtonActions.click(day)
                    Keys.onReturnPressed: ButtonActions.click(day)
                    Keys.onEnterPressed: ButtonActions.click(day)
                    onClicked: month.pick(cell.modelData.date)

                    contentItem: Text {
                        text: day.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font: Theme.bodyMedium
                        color: cell.modelData.selected ? Theme.scheme.onPrimary
                             : cell.modelData.today ? Theme.scheme.primary : Theme.text
                        opacity: day.enabled ? 1 : 0.38
                    }
                    background: Rectangle {
                        radius: width / 2
                        color: cell.modelData.selected ? Theme.scheme.primary : "transparent"
                        border.width: cell.modelData.today && !cell.modelData.selected ? 1 : 0
                        border.color: Theme.scheme.primary
                        StateLayer {
                            color: Theme.text
                            hovered: day.hovered
                            pressed: day.down
                            focused: day.visualFocus
                        }
                        FocusRing {
                            shown: day.visualFocus
                            cornerRadius: parent.radius
                        }
                    }
                }
            }
        }
    }

    actions: [
        TextButton {
            objectName: "datePickerCancel"
            text: "Annuleren"
            onClicked: picker.reject()
        },
        TextButton {
            objectName: "datePickerOk"
            text: "OK"
            onClicked: {
                picker.chosen(month.selected)
                picker.accept()
            }
        }
    ]
}
