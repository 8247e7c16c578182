import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// One user: the name, the address (and whether they signed in yet), the buttons to give a role
// and to delete the user (not for oneself), and a chip per role they hold with the cross that
// takes it away.
Card {
    id: card

    required property var userId
    required property string name
    required property string subtitle
    required property var chips
    required property bool deletable

    signal assignRequested()
    signal deleteRequested()
    signal revokeRequested(var assignmentId)

    objectName: "userCard_" + userId
    topPadding: 8
    bottomPadding: 12

    contentItem: Column {
        spacing: 8

        RowLayout {
            width: parent.width
            spacing: 4

            Column {
                Layout.fillWidth: true
                Label {
                    objectName: "userName"
                    width: parent.width
                    text: card.name
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }
                Label {
                    objectName: "userSubtitle"
                    width: parent.width
                    text: card.subtitle
                    color: Theme.mutedText
                    font: Theme.bodySmall
                    elide: Text.ElideRight
                    wrapMode: Text.NoWrap
                }
            }
            IconButton {
                objectName: "assignRoleToUserButton"
                iconName: "person_add"
                toolTip: "Rol toewijzen"
                onClicked: card.assignRequested()
            }
            IconButton {
                objectName: "deleteUserButton"
                visible: card.deletable
                iconName: "delete"
                foreground: "#B23B3B"
                toolTip: "Gebruiker verwijderen"
                onClicked: card.deleteRequested()
            }
        }

        Flow {
            objectName: "assignmentChips"
            width: parent.width
            spacing: 6
            Repeater {
                model: card.chips
                delegate: InputChip {
                    required property var modelData
                    objectName: "assignmentChip_" + modelData.assignmentId
                    text: modelData.label
                    font: Theme.labelMedium
                    implicitHeight: 28
                    deleteToolTip: "Intrekken: " + modelData.label
                    onRemoveRequested: card.revokeRequested(modelData.assignmentId)
                }
            }
        }
    }
}
