import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// One role: its name (marked when it applies at all locations) with the buttons to edit its
// rights, give it to a user and delete it; its permissions as small labels; its setup-checklist
// setting; and a row per user who holds it here, with their personal exception and the cross
// that takes the role away. A system role offers neither editing, deleting nor the setting.
Card {
    id: card

    required property var roleId
    required property string title
    required property bool editable
    required property var permissionLabels
    required property int checklistIndex
    required property var assignments

    signal editRequested()
    signal assignRequested()
    signal deleteRequested()
    signal checklistChosen(int index)
    signal userChecklistRequested(var userId)
    signal revokeRequested(var assignmentId)

    objectName: "roleCard_" + roleId
    topPadding: 8
    bottomPadding: 12

    contentItem: Column {
        spacing: 8

        RowLayout {
            width: parent.width
            spacing: 4

            Label {
                objectName: "roleTitle"
                Layout.fillWidth: true
                text: card.title
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
            IconButton {
                objectName: "editRoleButton"
                visible: card.editable
                iconName: "tune"
                toolTip: "Rechten bewerken"
                onClicked: card.editRequested()
            }
            IconButton {
                objectName: "assignRoleButton"
                iconName: "person_add"
                toolTip: "Gebruiker toewijzen"
                onClicked: card.assignRequested()
            }
            IconButton {
                objectName: "deleteRoleButton"
                visible: card.editable
                iconName: "delete"
                toolTip: "Verwijderen"
                onClicked: card.deleteRequested()
            }
        }

        Flow {
            objectName: "permissionLabels"
            width: parent.width
            spacing: 6
            visible: card.permissionLabels.length > 0
            Repeater {
                model: card.permissionLabels
                delegate: Rectangle {
                    required property string modelData
                    width: permission.implicitWidth + 16
                    height: permission.implicitHeight + 6
                    radius: height / 2
                    color: Theme.dark ? "#162224" : "#EEF3F3"
                    Label {
                        id: permission
                        anchors.centerIn: parent
                        text: parent.modelData
                        font: Theme.labelMedium
                        wrapMode: Text.NoWrap
                    }
                }
            }
        }

        Label {
            visible: card.editable
            text: "Zet-checklist"
            color: Theme.mutedText
            font: Theme.bodySmall
        }
        TriStateChips {
            objectName: "roleChecklist"
            visible: card.editable
            width: parent.width
            labels: ["Locatie-standaard", "Verplicht", "Niet verplicht"]
            currentIndex: card.checklistIndex
            onChosen: index => card.checklistChosen(index)
        }

        Repeater {
            model: card.assignments
            delegate: RowLayout {
                required property var modelData
                objectName: "assignment_" + modelData.assignmentId
                width: parent ? parent.width : 0
                spacing: 0

                Label {
                    Layout.fillWidth: true
                    text: modelData.text
                    font: Theme.bodyMedium
                }
                IconButton {
                    objectName: "userChecklistButton"
                    implicitWidth: 32
                    implicitHeight: 32
                    padding: 6
                    iconName: "checklist"
                    toolTip: "Zet-checklist uitzondering voor deze gebruiker"
                    onClicked: card.userChecklistRequested(modelData.userId)
                }
                IconButton {
                    objectName: "revokeButton"
                    implicitWidth: 32
                    implicitHeight: 32
                    padding: 6
                    iconName: "close"
                    toolTip: "Toewijzing intrekken"
                    onClicked: card.revokeRequested(modelData.assignmentId)
                }
            }
        }
    }
}
