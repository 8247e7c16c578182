import QtQuick
import Dazururare
import Dazururare.Controls

// "Arrangementen": what an article text of the kitchen list means for the kitchen. A card per
// rule with its category chips and a delete button; "+" adds a rule.
Item {
    id: tab

    required property LocatiePageModel page
    readonly property ArrangementsTabModel model: tabModel

    ArrangementsTabModel {
        id: tabModel
        page: tab.page
    }

    BusyIndicator {
        objectName: "rulesBusy"
        anchors.centerIn: parent
        visible: tabModel.face === PageViewModel.Loading
        running: visible
    }

    Column {
        objectName: "rulesError"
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
        objectName: "ruleList"
        anchors.fill: parent
        visible: tabModel.face === PageViewModel.Content
        model: tabModel.rules
        spacing: 12
        cacheBuffer: 800
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        readonly property real columnWidth: Math.min(width - 32, 880)

        header: Item {
            width: list.width
            height: intro.implicitHeight + 28
            Column {
                id: intro
                y: 16
                x: (list.width - list.columnWidth) / 2
                width: list.columnWidth
                spacing: 8
                Label {
                    width: parent.width
                    text: "Koppelt een Artikel-tekst uit de keukenlijst-import aan wat het betekent — zo weet de keuken of er koeken, lunch, diner of een borrel nodig zijn."
                    font: Theme.bodySmall
                    color: Theme.mutedText
                }
                Label {
                    objectName: "noRules"
                    visible: list.count === 0
                    text: "Nog geen arrangementen."
                    color: Theme.mutedText
                }
            }
        }
        delegate: Item {
            id: slot
            required property var model
            width: list.width
            height: card.height
            Card {
                id: card
                objectName: "ruleCard_" + slot.model.ruleId
                anchors.horizontalCenter: parent.horizontalCenter
                width: list.columnWidth
                contentItem: Item {
                    implicitHeight: Math.max(ruleColumn.implicitHeight, deleteButton.height)
                    Column {
                        id: ruleColumn
                        anchors.left: parent.left
                        anchors.right: deleteButton.left
                        anchors.rightMargin: 8
                        spacing: 10
                        Label {
                            objectName: "ruleText"
                            width: parent.width
                            text: slot.model.articleText
                            font: Theme.titleMedium
                        }
                        CategoryChips {
                            width: parent.width
                            categories: tabModel.categories
                            chosen: slot.model.category
                            namePrefix: slot.model.articleText + ": "
                            onChoose: key => tabModel.setCategory(slot.model.ruleId, key)
                        }
                    }
                    IconButton {
                        id: deleteButton
                        objectName: "deleteRuleButton"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        iconName: "delete"
                        toolTip: "Verwijderen: " + slot.model.articleText
                        onClicked: tabModel.deleteRule(slot.model.ruleId)
                    }
                }
            }
        }
        footer: Item { width: list.width; height: 96 }
    }

    Fab {
        objectName: "newRuleButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        visible: tabModel.face === PageViewModel.Content
        iconName: "add"
        toolTip: "Nieuw arrangement"
        onClicked: dialogs.open(ruleDialog, tabModel.newRule())
    }

    DraftDialogOpener {
        id: dialogs
        host: tab
    }
    Component {
        id: ruleDialog
        NewArrangementRuleDialog {
            categories: tabModel.categories
            onSaveRequested: draft => tabModel.saveRule(draft)
        }
    }
}
