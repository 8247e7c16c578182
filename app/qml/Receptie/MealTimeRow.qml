import QtQuick
import Dazururare
import Dazururare.Controls

// One meal of the meal-times dialog: its label, the button with its time (or "Andere tijd…")
// that opens the time picker, the button that clears it, and the quick times as chips, the
// current one marked.
Column {
    id: timeRow

    required property string label
    required property string time
    required property var quickTimes
    signal pickRequested()
    signal clearRequested()
    /// A chip chose this time, "12:30".
    signal chosen(string time)

    spacing: 8

    Row {
        spacing: 12
        Label {
            width: 64
            anchors.verticalCenter: parent.verticalCenter
            text: timeRow.label
            font: Theme.titleMedium
        }
        OutlinedButton {
            objectName: "timeButton"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "schedule"
            text: timeRow.time !== "" ? timeRow.time : "Andere tijd…"
            Accessible.name: timeRow.label + ": " + text
            onClicked: timeRow.pickRequested()
        }
        IconButton {
            objectName: "clearButton"
            anchors.verticalCenter: parent.verticalCenter
            visible: timeRow.time !== ""
            iconName: "close"
            toolTip: timeRow.label + "tijd wissen"
            onClicked: timeRow.clearRequested()
        }
    }
    Flow {
        width: timeRow.width
        spacing: 8
        Repeater {
            model: timeRow.quickTimes
            delegate: Chip {
                required property string modelData
                objectName: "quickTime_" + modelData
                text: modelData
                checkable: true
                checked: modelData === timeRow.time
                onClicked: {
                    timeRow.chosen(modelData)
                    // A click toggles the chip; the draft decides which one is marked.
                    checked = Qt.binding(() => modelData === timeRow.time)
                }
            }
        }
    }
}
