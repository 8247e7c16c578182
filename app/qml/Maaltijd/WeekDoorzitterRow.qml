import QtQuick
import QtQuick.Layouts
import Dazururare.Controls

// A doorzitter of the shown week: its day band, what the monitor says over its room and
// organisation, and whether it is over, still to start or running, in the tone the rules give
// it. row is a WeekTabModel.doorzitters row (its delegate's model).
Item {
    id: item

    property var row: ({})

    readonly property color teal: "#FF0D5257"

    implicitHeight: layout.implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: row.monitorText + ", " + row.subtitle + ", " + row.badge

    RowLayout {
        id: layout
        anchors.fill: parent
        spacing: 12

        DagBand {
            marks: item.row.marks
            text: item.row.badge
        }
        Column {
            Layout.fillWidth: true
            Text {
                width: parent.width
                text: item.row.monitorText
                font.family: Theme.fontFamily
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: Theme.text
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                width: parent.width
                visible: text !== ""
                text: item.row.subtitle
                font: Theme.bodySmall
                color: Theme.mutedText
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        StatusPill {
            text: item.row.badge
            tone: item.row.tone
            accent: item.row.accented && !Theme.dark ? item.teal : "transparent"
            Accessible.ignored: true  // read with the row
        }
    }
}
