import QtQuick
import Dazururare
import Dazururare.Controls

// "Dagverslag-secties": the sections of the daily report at the page's location, in their
// order, each with its fixed items (a dialog), up, down and delete; "+" adds one through the
// text input dialog. With two or more locations the chips choose the location.
Item {
    id: root

    required property LocatiePageModel page
    readonly property ReportSectionsTabModel model: tab

    ReportSectionsTabModel {
        id: tab
        page: root.page
    }

    function openItems(sectionId) {
        const items = tab.itemsOf(sectionId)
        if (!items)
            return
        dialogs.show(itemsDialog, { items: items })
    }

    Item {
        id: content
        anchors.fill: parent

        readonly property real columnWidth: Math.min(width - 32, 720)

        FocusFollowingListView {
            id: list
            objectName: "sectionList"
            anchors.fill: parent
            model: tab.face === PageViewModel.Content ? tab.sections : null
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
                    spacing: 16
                    LocationChips {
                        model: root.page
                    }
                    BusyIndicator {
                        objectName: "sectionsBusy"
                        anchors.horizontalCenter: parent.horizontalCenter
                        visible: tab.face === PageViewModel.Loading
                        running: visible
                    }
                    Column {
                        objectName: "sectionsError"
                        width: parent.width
                        spacing: 16
                        visible: tab.face === PageViewModel.Error
                        Label {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: tab.errorText
                        }
                        FilledButton {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: "Opnieuw proberen"
                            onClicked: tab.reload()
                        }
                    }
                    Label {
                        objectName: "noSections"
                        width: parent.width
                        visible: tab.face === PageViewModel.Content && list.count === 0
                        horizontalAlignment: Text.AlignHCenter
                        text: "Nog geen secties voor deze locatie."
                        color: Theme.mutedText
                    }
                }
            }

            delegate: Item {
                id: slot
                required property var model
                width: list.width
                height: card.height + 8

                Card {
                    id: card
                    objectName: "section_" + slot.model.title
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: content.columnWidth
                    topPadding: 8
                    bottomPadding: 8
                    rightPadding: 8

                    contentItem: OrderedRow {
                        title: slot.model.title
                        canMoveUp: slot.model.canMoveUp
                        canMoveDown: slot.model.canMoveDown
                        onMoveRequested: step => tab.move(slot.model.sectionId, step)
                        onDeleteRequested: tab.deactivate(slot.model.sectionId)

                        IconButton {
                            objectName: "itemsButton"
                            iconName: "checklist"
                            toolTip: "Vaste onderdelen beheren"
                            Accessible.name: "Vaste onderdelen beheren: " + slot.model.title
                            onClicked: root.openItems(slot.model.sectionId)
                        }
                    }
                }
            }

            footer: Item {
                width: list.width
                height: 96
            }
        }

        Fab {
            objectName: "addSectionButton"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            visible: tab.canAdd
            iconName: "add"
            toolTip: "Nieuwe sectie"
            onClicked: dialogs.show(titleDialog)
        }
    }

    DialogOpener {
        id: dialogs
        host: root
    }
    Component {
        id: titleDialog
        TextInputDialog {
            title: "Nieuwe sectie"
            label: "Titel"
            onSubmitted: text => tab.create(text)
        }
    }
    Component {
        id: itemsDialog
        SectionItemsDialog {
            onClosed: items = null
        }
    }
}
