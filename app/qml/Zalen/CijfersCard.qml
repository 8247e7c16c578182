import QtQuick
import Dazururare
import Dazururare.Controls

// A card of the Cijfers tab: its title over its content, stacked.
Card {
    id: card

    required property string title
    default property alias content: body.data

    Column {
        id: body
        width: card.availableWidth
        spacing: 12

        Text {
            width: parent.width
            text: card.title
            color: Theme.text
            font: Theme.titleMedium
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
    }
}
