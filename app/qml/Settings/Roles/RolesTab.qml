import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// "Rollen & rechten": the roles of the page's current location, one card each, with who holds
// them there. "Nieuwe gebruiker aanmaken" registers someone before their first sign-in; "+"
// makes a role. Both are offered only with the settings right at this location. The cards open
// the rights, assignment and personal exception dialogs.
Item {
    id: tab

    required property LocatiePageModel page
    readonly property RolesTabModel model: tabModel

    objectName: "rolesTab"

    RolesTabModel {
        id: tabModel
        page: tab.page
    }

    DraftDialogOpener {
        id: dialogs
        host: tab
    }
    function addRole() {
        dialogs.open(newRoleDialog, tabModel.newRole())
    }
    function editPermissions(roleId) {
        dialogs.open(permissionsDialog, tabModel.editPermissions(roleId))
    }
    function assignUser(roleId) {
        dialogs.open(assignDialog, tabModel.assignUser(roleId))
    }
    function inviteUser() {
        dialogs.open(inviteDialog, tabModel.inviteUser())
    }
    function openUserChecklist(userId) {
        const found = tabModel.userChecklist(userId)
        if (found.title === undefined)
            return
        dialogs.show(userChecklistDialog,
                     { title: found.title, userId: userId, currentIndex: found.index })
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        LocationChips {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 12
            model: tab.page
        }

        Item {
            id: content
            Layout.fillWidth: true
            Layout.fillHeight: true

            readonly property real columnWidth: Math.min(width - 32, 880)

            BusyIndicator {
                objectName: "rolesBusy"
                anchors.centerIn: parent
                visible: tabModel.face === PageViewModel.Loading
                running: visible
            }
            Column {
                objectName: "rolesError"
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
                objectName: "roleList"
                anchors.fill: parent
                visible: tabModel.face === PageViewModel.Content
                model: tabModel.roles
                spacing: 12
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                header: Item {
                    width: list.width
                    height: header.height + 24
                    Column {
                        id: header
                        y: 12
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: content.columnWidth
                        spacing: 12
                        OutlinedButton {
                            objectName: "inviteUserButton"
                            visible: tabModel.canManage
                            iconName: "person_add"
                            text: "Nieuwe gebruiker aanmaken"
                            onClicked: tab.inviteUser()
                        }
                        Label {
                            objectName: "noRoles"
                            visible: list.count === 0
                            text: "Nog geen rollen voor deze locatie."
                            color: Theme.mutedText
                        }
                    }
                }

                delegate: Item {
                    id: slot
                    required property var model
                    width: list.width
                    height: card.height

                    RoleCard {
                        id: card
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: content.columnWidth
                        roleId: slot.model.roleId
                        title: slot.model.title
                        editable: slot.model.editable
                        permissionLabels: slot.model.permissionLabels
                        checklistIndex: slot.model.checklistIndex
                        assignments: slot.model.assignments
                        onEditRequested: tab.editPermissions(roleId)
                        onAssignRequested: tab.assignUser(roleId)
                        onDeleteRequested: tabModel.deleteRole(roleId)
                        onChecklistChosen: index => tabModel.setRoleChecklist(roleId, index)
                        onUserChecklistRequested: userId => tab.openUserChecklist(userId)
                        onRevokeRequested: assignmentId => tabModel.revoke(assignmentId)
                    }
                }

                // Room below the last card for the add button.
                footer: Item { width: list.width; height: 96 }
            }
        }
    }

    Fab {
        objectName: "addRoleButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: tabModel.canManage && tabModel.face === PageViewModel.Content
        iconName: "add"
        toolTip: "Nieuwe rol"
        onClicked: tab.addRole()
    }

    Component {
        id: newRoleDialog
        NewRoleDialog {
            onSaveRequested: draft => tabModel.saveRole(draft)
        }
    }
    Component {
        id: permissionsDialog
        PermissionsDialog {
            onSaveRequested: draft => tabModel.saveRole(draft)
        }
    }
    Component {
        id: assignDialog
        AssignDialog {
            onSaveRequested: draft => tabModel.saveAssignment(draft)
        }
    }
    Component {
        id: inviteDialog
        InviteUserDialog {
            onSaveRequested: draft => tabModel.saveInvite(draft)
        }
    }
    Component {
        id: userChecklistDialog
        UserChecklistDialog {
            onChosen: (userId, index) => tabModel.setUserChecklist(userId, index)
        }
    }
}
