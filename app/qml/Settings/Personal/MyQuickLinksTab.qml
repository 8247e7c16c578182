import QtQuick
import Dazururare
import Dazururare.Controls

// "Mijn snelle links" on Instellingen: the user's own links in their groups, put in order by
// dragging; a tapped link edits its group; "+" adds one.
Item {
    id: tab

    readonly property MyQuickLinksModel model: linksModel

    MyQuickLinksModel {
        id: linksModel
    }

    function openDraft(draft) {
        dialogs.open(linkDialog, draft)
    }

    BusyIndicator {
        objectName: "myLinksBusy"
        anchors.centerIn: parent
        visible: linksModel.face === PageViewModel.Loading
        running: visible
    }

    Column {
        objectName: "myLinksError"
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
        objectName: "myLinksList"
        anchors.fill: parent
        visible: linksModel.face === PageViewModel.Content
        contentHeight: column.implicitHeight + 88
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        FocusFollower { flickable: scroller; bottomInset: 88 }

        Column {
            id: column
            width: scroller.width
            spacing: 8

            Label {
                width: parent.width
                text: "Eigen snelle links, los van wat de beheerder voor jouw rol heeft ingesteld. Versleep om te sorteren."
                font: Theme.bodySmall
                color: Theme.mutedText
            }
            Label {
                objectName: "noMyLinks"
                visible: linksModel.linkCount === 0
                text: "Nog geen eigen links."
                color: Theme.mutedText
                topPadding: 8
            }
            Repeater {
                model: linksModel.groups
                delegate: QuickLinkGroupSection {
                    required property var modelData
                    width: column.width
                    group: modelData
                    row: Component {
                        QuickLinkRow {
                            tapToEdit: true
                            onEditRequested: linkId => tab.openDraft(linksModel.editLink(linkId))
                            onDeleteRequested: linkId => linksModel.deleteLink(linkId)
                        }
                    }
                    onMoved: (group, from, to) => linksModel.moveLink(group, from, to)
                }
            }
        }
    }

    Fab {
        objectName: "addMyLinkButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: linksModel.face === PageViewModel.Content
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
