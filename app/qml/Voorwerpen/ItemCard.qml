import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// One found item: its description with the status pill and the menu ("Bewerken", "Historie"),
// the line of when, where and by whom it was found, the notes, who claimed it or who handed it
// over, and the buttons of the steps still open.
Card {
    id: card

    required property var itemId
    required property string description
    required property string statusText
    required property color statusColor
    required property string foundLine
    required property string notes
    required property string claimLine
    required property string pickupNoteLine
    required property string pickedUpLine
    required property bool canClaim
    required property bool canPickUp

    /// Free texts wait for the connection: "Bewerken" is off while the page is read-only.
    property bool editable: true

    signal editRequested()
    signal historyRequested()
    signal claimRequested()
    signal pickUpRequested()

    objectName: "itemCard_" + itemId
    padding: 16
    topPadding: 12
    bottomPadding: card.canPickUp ? 4 : 14

    contentItem: Column {
        spacing: 4

        RowLayout {
            width: parent.width
            spacing: 8

            Label {
                objectName: "itemDescription"
                Layout.fillWidth: true
                text: card.description
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            StatusPill {
                objectName: "itemStatus"
                text: card.statusText
                accent: Tones.readable(card.statusColor)
            }
            IconButton {
                id: menuButton
                objectName: "itemMenuButton"
                iconName: "more_vert"
                toolTip: "Meer voor " + card.description
                onClicked: menu.popup(menuButton, menuButton.width - menu.width, menuButton.height)
            }
        }
        Label {
            objectName: "itemFoundLine"
            width: parent.width
            text: card.foundLine
            color: Theme.mutedText
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
        Label {
            objectName: "itemNotes"
            visible: text !== ""
            width: parent.width
            text: card.notes
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
        Label {
            objectName: "itemClaimLine"
            visible: text !== ""
            width: parent.width
            text: card.claimLine
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
        Label {
            objectName: "itemPickupNote"
            visible: text !== ""
            width: parent.width
            text: card.pickupNoteLine
            color: Theme.mutedText
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
        Label {
            objectName: "itemPickedUpLine"
            visible: text !== ""
            width: parent.width
            text: card.pickedUpLine
            color: Theme.mutedText
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
        Flow {
            visible: card.canPickUp
            width: parent.width
            spacing: 4
            TextButton {
                objectName: "claimButton"
                visible: card.canClaim
                text: "Markeer geclaimd"
                onClicked: card.claimRequested()
            }
            TextButton {
                objectName: "pickUpButton"
                text: "Markeer opgehaald"
                onClicked: card.pickUpRequested()
            }
        }
    }

    Menu {
        id: menu
        objectName: "itemMenu"
        MenuItem {
            objectName: "editItem"
            text: "Bewerken"
            iconName: "edit"
            enabled: card.editable
            onTriggered: card.editRequested()
        }
        MenuItem {
            objectName: "itemHistory"
            text: "Historie"
            iconName: "history"
            onTriggered: card.historyRequested()
        }
    }
}
