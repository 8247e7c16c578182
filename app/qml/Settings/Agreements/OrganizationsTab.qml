import QtQuick
import Dazururare
import Dazururare.Controls

// "Afspraken": the standing agreements with customer organisations, one card each by name, its
// note saved as it is typed. "Nieuwe afspraak" finds or makes the organisation and sets its note.
Item {
    id: tab

    required property LocatiePageModel page
    readonly property OrganizationsTabModel model: tabModel

    OrganizationsTabModel {
        id: tabModel
        page: tab.page
    }

    BusyIndicator {
        objectName: "agreementsBusy"
        anchors.centerIn: parent
        visible: tabModel.face === PageViewModel.Loading
        running: visible
    }

    Column {
        objectName: "agreementsError"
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
        objectName: "agreementList"
        anchors.fill: parent
        visible: tabModel.face === PageViewModel.Content
        model: tabModel.agreements
        spacing: 12
        cacheBuffer: 800
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        readonly property real columnWidth: Math.min(width - 32, 880)

        header: Item { width: list.width; height: 16 }
        delegate: Item {
            id: slot
            required property var model
            width: list.width
            height: card.height
            OrganizationCard {
                id: card
                anchors.horizontalCenter: parent.horizontalCenter
                width: list.columnWidth
                organizationId: slot.model.organizationId
                title: slot.model.title
                note: slot.model.note
                onNoteEdited: (organizationId, text) => tabModel.noteEdited(organizationId, text)
                // A field that loses the focus as the tab closes: the model has seen to it already.
                onNoteLeft: (organizationId, text) => {
                    if (tabModel)
                        tabModel.noteLeft(organizationId, text)
                }
            }
        }
        footer: EmptyListFooter {
            textName: "noAgreements"
            text: "Nog geen afspraken ingesteld. Gebruik \"Nieuwe afspraak\" om er een toe te voegen."
            textWidth: 480
            room: 96  // for the add button
        }
    }

    Fab {
        objectName: "newAgreementButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: tabModel.face === PageViewModel.Content
        iconName: "add"
        text: "Nieuwe afspraak"
        onClicked: dialogs.open(agreementDialog, tabModel.newAgreement())
    }

    DraftDialogOpener {
        id: dialogs
        host: tab
    }
    Component {
        id: agreementDialog
        NewAgreementDialog {
            onSaveRequested: draft => tabModel.saveAgreement(draft)
        }
    }
}
