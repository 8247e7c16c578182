import QtQuick
import Dazururare
import Dazururare.Controls

// A key figure of the dashboard: the value large over its label, on the neutral surface.
Rectangle {
    id: tile

    property string value
    property string label

    implicitHeight: column.implicitHeight + 28
    radius: Theme.cardRadius
    color: Theme.neutralSurface

    Accessible.role: Accessible.StaticText
    Accessible.name: value + " " + label

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 2

        Text {
            objectName: "kpiValue"
            width: parent.width
            text: tile.value
            font.family: Theme.displayFontFamily
            font.pixelSize: 28
            font.weight: Font.DemiBold
            color: Theme.text
            elide: Text.ElideRight
        }
        Text {
            width: parent.width
            text: tile.label
            font: Theme.bodyMedium
            color: Theme.mutedText
            wrapMode: Text.Wrap
        }
    }
}
