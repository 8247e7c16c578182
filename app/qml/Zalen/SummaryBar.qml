import QtQuick
import Dazururare
import Dazururare.Controls

// Today's rooms counted by state, and the late ones, whatever the filter shows: equal tiles, the
// count large in the state's colour over its label.
Row {
    id: bar

    /// [{ count, label, color }] from the page model.
    required property var tiles

    objectName: "summaryBar"
    spacing: 8

    Repeater {
        model: bar.tiles
        delegate: Rectangle {
            required property var modelData
            width: (bar.width - bar.spacing * (bar.tiles.length - 1)) / bar.tiles.length
            height: 72
            radius: 12
            color: Qt.rgba(modelData.color.r, modelData.color.g, modelData.color.b, 0.10)

            Accessible.role: Accessible.StaticText
            Accessible.name: modelData.count + " " + modelData.label

            Column {
                anchors.centerIn: parent
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData.count
                    color: Tones.readable(modelData.color)
                    font.pixelSize: 26
                    font.weight: Font.Bold
                    Accessible.ignored: true
                }
                Label {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: modelData.label
                    color: Tones.readable(modelData.color)
                    font.pixelSize: 13
                    Accessible.ignored: true
                }
            }
        }
    }
}
