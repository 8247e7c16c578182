import QtQuick
import Dazururare
import Dazururare.Controls

// "Snelle links": the links of one role of the page's location, in their groups and put in
// order by dragging. The role chips choose the role; "+" adds a link for it; a link's group
// button edits its roles and group.
Item {
    id: tab

    required property LocatiePageModel page
    readonly property QuickLinksTabModel model: linksModel

    QuickLinksTabModel {
        id: linksModel
        page: tab.page
        onEditReady: draft => tab.openDraft(draft)
    }

    function openDraft(draft) {
        dialogs.open(linkDialog, draft)
    }

    BusyIndicator {
        objectName: "quickLinksBusy"
        anchors.centerIn: parent
        visible: linksModel.face === PageViewModel.Loading
        running: visible
    }

    Column {
        objectName: "quickLinksError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 16
        visible: linksModel.face === PageViewModel.Error
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: linksModel.errorText
        }
        FilledButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Opnieuw proberen"
            onClicked: linksModel.reload()
        }
    }

    Flickable {
        id: scroller
        objectName: "quickLinksList"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 104
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        FocusFollower { flickable: scroller; bottomInset: 88 }

        Column {
            id: column
            x: (scroller.width - width) / 2
            y: 16
            width: Math.min(scroller.width - 32, 880)
            spacing: 12

            LocationChips {
                width: parent.width
                model: tab.page
            }
            Label {
                objectName: "noRoles"
                visible: linksModel.face === PageViewModel.Content && linksModel.noRoles
                width: parent.width
                text: "Nog geen rollen voor deze locatie — maak er eerst een aan bij Rollen & rechten."
                color: Theme.mutedText
            }
            Flow {
                objectName: "roleChips"
                visible: linksModel.face === PageViewModel.Content && !linksModel.noRoles
                width: parent.width
                spacing: 8
                Repeater {
                    model: linksModel.roles
                    delegate: Chip {
                        required property var modelData
                        objectName: "roleChip_" + modelData.name
                        text: modelData.name
                        checkable: true
                        checked: modelData.id === linksModel.selectedRoleId
                        onClicked: {
                            linksModel.chooseRole(modelData.id)
                            // A click toggles the chip; the model decides which one is chosen.
                            checked = Qt.binding(() => modelData.id === linksModel.selectedRoleId)
                        }
                    }
                }
            }
            Repeater {
                model: linksModel.face === PageViewModel.Content ? linksModel.groups : []
                delegate: QuickLinkGroupSection {
                    required property var modelData
                    width: column.width
                    group: modelData
                    row: Component {
                        QuickLinkRow {
                            onEditRequested: linkId => linksModel.editLink(linkId)
                            onDeleteRequested: linkId => linksModel.deleteLink(linkId)
                        }
                    }
                    onMoved: (group, from, to) => linksModel.moveLink(group, from, to)
                }
            }
        }
    }

    Fab {
        objectName: "addLinkButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: linksModel.face === PageViewModel.Content && linksModel.selectedRoleId != null
        iconName: "add"
        toolTip: "Snelle link toevoegen"
        onClicked: tab.openDraft(linksModel.newLink())
    }

    DraftDialogOpener {
        id: dialogs
        host: tab
    }
    Component {
        id: linkDialog
        QuickLinkDialog {
            onSaveRequested: draft => linksModel.saveLink(draft)
        }
    }
}
