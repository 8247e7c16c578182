import QtQuick
import Dazururare
import Dazururare.Controls

// A section of a booking's detail page: an icon and a bold title over its lines.
Card {
    id: card

    property string icon
    property string title
    property var lines: []

    contentItem: Column {
        spacing: 6
        Row {
            spacing: 8
            Icon {
                name: card.icon
                size: 18
                color: Theme.scheme.primary
            }
            Label {
                text: card.title
                font.pixelSize: 15
                font.weight: Font.Bold
            }
        }
        Repeater {
            model: card.lines
            delegate: Label {
                required property string modelData
                width: parent.width
                text: modelData
                font.pixelSize: 15
                wrapMode: Text.Wrap
            }
        }
    }
}
