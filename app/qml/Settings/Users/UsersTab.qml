import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// "Gebruikers": every user with every role they hold, at every location; not tied to the page's
// current location. A card gives a role (the assignment dialog), takes one away (the chip's
// cross) or deletes the user (after the delete dialog).
Item {
    id: tab

    required property LocatiePageModel page
    readonly property UsersTabModel model: tabModel

    objectName: "usersTab"

    UsersTabModel {
        id: tabModel
        page: tab.page
    }

    function assignRole(userId) {
        dialogs.open(assignDialog, tabModel.assignRole(userId))
    }
    function deleteUser(userId) {
        const question = tabModel.deleteQuestion(userId)
        if (question === "")
            return
        dialogs.show(deleteDialog, { userId: userId, question: question })
    }

    Item {
        id: content
        anchors.fill: parent

        readonly property real columnWidth: Math.min(width - 32, 880)

        BusyIndicator {
            objectName: "usersBusy"
            anchors.centerIn: parent
            visible: tabModel.face === PageViewModel.Loading
            running: visible
        }
        Column {
            objectName: "usersError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 480)
            spacing: 16
            visible: tabModel.face === PageViewModel.Error
            Label {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: tabModel.errorText
            }
            FilledButton {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Opnieuw proberen"
                onClicked: tabModel.reload()
            }
        }

        FocusFollowingListView {
            id: list
            objectName: "userList"
            anchors.fill: parent
            visible: tabModel.face === PageViewModel.Content
            model: tabModel.users
            spacing: 12
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            header: Item {
                width: list.width
                height: list.count === 0 ? noUsers.implicitHeight + 24 : 12
                Label {
                    id: noUsers
                    objectName: "noUsers"
                    y: 12
                    x: (parent.width - content.columnWidth) / 2
                    visible: list.count === 0
                    text: "Nog geen gebruikers."
                    color: Theme.mutedText
                }
            }

            delegate: Item {
                id: slot
                required property var model
                width: list.width
                height: card.height

                UserCard {
                    id: card
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: content.columnWidth
                    userId: slot.model.userId
                    name: slot.model.name
                    subtitle: slot.model.subtitle
                    chips: slot.model.chips
                    deletable: slot.model.deletable
                    onAssignRequested: tab.assignRole(userId)
                    onDeleteRequested: tab.deleteUser(userId)
                    onRevokeRequested: assignmentId => tabModel.revoke(assignmentId)
                }
            }

            footer: Item { width: list.width; height: 24 }
        }
    }

    DraftDialogOpener {
        id: dialogs
        host: tab
    }
    Component {
        id: assignDialog
        AssignDialog {
            onSaveRequested: draft => tabModel.saveAssignment(draft)
        }
    }
    Component {
        id: deleteDialog
        DeleteUserDialog {
            onDeleteRequested: (userId, also) => tabModel.deleteUser(userId, also)
        }
    }
}
