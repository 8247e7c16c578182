import QtQuick
import Dazururare.Controls

// A day of a multi-day booking: filled in the past colour when gone, filled teal and larger
// for today, hollow with a divider border still to come. With a day number inside, or plain
// (in the legend).
Rectangle {
    id: circle

    /// "past", "today" or "toCome".
    property string dayState: "toCome"
    property int day: 0
    property real size: dayState === "today" ? 19 : 16

    readonly property color pastColor: Theme.dark ? "#FF5A7072" : "#FF9FB0B0"
    readonly property color todayColor: "#FF0D5257"
    readonly property color lineColor: Theme.scheme.outlineVariant

    width: size
    height: size
    radius: size / 2
    color: dayState === "past" ? pastColor : dayState === "today" ? todayColor : "transparent"
    border.width: 1
    border.color: dayState === "past" ? pastColor : dayState === "today" ? todayColor : lineColor

    Text {
        anchors.centerIn: parent
        visible: circle.day > 0
        text: circle.day
        font.family: Theme.fontFamily
        font.pixelSize: circle.dayState === "today" ? 11 : 9
        font.weight: Font.DemiBold
        color: circle.dayState === "toCome" ? Theme.mutedText : "white"
    }
}
