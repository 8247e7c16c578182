import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// The week picker: a month of weeks, Monday to Sunday, the shown week marked. A tap on a week
// loads it, "Vandaag" loads the current week; Escape or a tap beside the sheet keeps the week.
BottomSheet {
    id: sheet

    required property WeekTabModel model

    readonly property color teal: "#FF0D5257"
    readonly property color accent: Theme.dark ? Theme.text : teal

    objectName: "weekPicker"
    title: "Kies een week"

    RowLayout {
        width: parent.width

        IconButton {
            objectName: "previousMonth"
            iconName: "chevron_left"
            toolTip: "Vorige maand"
            onClicked: sheet.model.movePickerMonth(-1)
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: sheet.model.pickerTitle
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: sheet.accent
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        IconButton {
            objectName: "nextMonth"
            iconName: "chevron_right"
            toolTip: "Volgende maand"
            onClicked: sheet.model.movePickerMonth(1)
        }
    }

    Row {
        width: parent.width
        Repeater {
            model: ["ma", "di", "wo", "do", "vr", "za", "zo"]
            delegate: Text {
                required property string modelData
                width: parent.width / 7
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                font: Theme.labelSmall
                color: Theme.mutedText
                Accessible.ignored: true
            }
        }
    }

    Column {
        width: parent.width
        spacing: 2

        Repeater {
            model: sheet.model.pickerRows
            delegate: T.AbstractButton {
                id: week
                required property int index
                required property string weekText
                required property bool marked
                required property var days
                width: parent.width
                implicitHeight: 40
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                text: weekText

                Accessible.role: Accessible.Button
                Accessible.name: text + (marked ? ", gekozen" : "")
                Accessible.onPressAction: ButtonActions.click(week)
                Keys.onReturnPressed: ButtonActions.click(week)
                Keys.onEnterPressed: ButtonActions.click(week)
                onClicked: {
                    sheet.model.choosePickerRow(index)
                    sheet.close()
                }

                contentItem: Row {
                    Repeater {
                        model: week.days
                        delegate: Item {
                            required property var modelData
                            width: week.width / 7
                            height: week.height

                            Rectangle {
                                anchors.centerIn: parent
                                width: 30
                                height: 30
                                radius: 15
                                visible: parent.modelData.today
                                color: sheet.teal
                            }
                            Text {
                                anchors.centerIn: parent
                                text: parent.modelData.day
                                font.family: Theme.fontFamily
                                font.pixelSize: 14
                                font.weight: parent.modelData.today ? Font.Bold : Font.Normal
                                color: parent.modelData.today ? "white"
                                     : parent.modelData.inMonth ? Theme.text : Theme.mutedText
                            }
                        }
                    }
                }
                background: Rectangle {
                    radius: 20
                    color: week.marked ? Qt.rgba(sheet.teal.r, sheet.teal.g, sheet.teal.b,
                                                           Theme.dark ? 0.35 : 0.12)
                                                 : "transparent"
                    StateLayer {
                        color: Theme.text
                        hovered: week.hovered
                        pressed: week.down
                        focused: week.visualFocus
                    }
                    FocusRing {
                        shown: week.visualFocus
                        cornerRadius: parent.radius
                    }
                }
            }
        }
    }

    OutlinedButton {
        objectName: "pickToday"
        anchors.horizontalCenter: parent.horizontalCenter
        text: "Vandaag"
        onClicked: {
            sheet.model.chooseToday()
            sheet.close()
        }
    }
}
