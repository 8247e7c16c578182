import QtQuick
import Dazururare
import Dazururare.Controls

// One import card: the list's title and description, its button, and under it what came of
// its last import (summary and error lines) or why it failed.
Card {
    id: card

    required property ImportCard importCard
    property string title
    property string description
    /// The card's button was pressed: the page opens the file dialog for this card.
    signal pickRequested()

    contentItem: Column {
        spacing: 8

        Label {
            width: card.availableWidth
            text: card.title
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.bold: true
            Accessible.role: Accessible.Heading
        }
        Label {
            width: card.availableWidth
            text: card.description
            font: Theme.bodySmall
            color: Theme.mutedText
        }
        Item { width: 1; height: 4 }
        BusyButton {
            objectName: "importButton_" + card.title
            busy: card.importCard.busy
            label: ".xlsx kiezen & importeren"
            idleIcon: "upload"
            onClicked: card.pickRequested()
        }
        Label {
            objectName: "importSummary_" + card.title
            visible: text !== ""
            width: card.availableWidth
            text: card.importCard.summary
            font.family: Theme.fontFamily
            font.pixelSize: 14
            font.bold: true
        }
        Repeater {
            model: card.importCard.errorLines
            delegate: Label {
                required property string modelData
                width: card.availableWidth
                text: modelData
                font: Theme.bodySmall
                color: "#D32F2F"
            }
        }
        Label {
            objectName: "importFailure_" + card.title
            visible: text !== ""
            width: card.availableWidth
            text: card.importCard.failure
            color: "#D32F2F"
        }
    }
}
