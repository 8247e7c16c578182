import QtQuick
import Dazururare
import Dazururare.Controls

// An agreement's card: the organisation and its note of standing materials, saved as it is
// typed. The field is filled when the card is made and is the user's from then on: answers to
// its own saves never overwrite what is being typed, a note set elsewhere (the new-agreement
// dialog) shows when the field is not being edited.
Card {
    id: card

    required property var organizationId
    required property string title
    required property string note

    signal noteEdited(var organizationId, string text)
    signal noteLeft(var organizationId, string text)

    objectName: "organizationCard_" + organizationId

    onNoteChanged: {
        if (!noteField.activeFocus && noteField.text !== note)
            noteField.text = note
    }
    Component.onCompleted: noteField.text = note

    contentItem: Column {
        spacing: 12
        Label {
            objectName: "organizationTitle"
            width: parent.width
            text: card.title
            font.weight: Font.Bold
        }
        TextArea {
            id: noteField
            objectName: "noteField"
            width: parent.width
            label: "Vaste materialen (Zalen)"
            onTextChanged: {
                // Only what the user types is saved, not the text the card was filled with.
                if (activeFocus)
                    card.noteEdited(card.organizationId, text)
            }
            onActiveFocusChanged: {
                if (!activeFocus)
                    card.noteLeft(card.organizationId, text)
            }
        }
    }
}
