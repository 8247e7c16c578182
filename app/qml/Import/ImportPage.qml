import QtQuick
import QtQuick.Dialogs
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// "PowerBI-import": the venue's spreadsheet exports for one location, demo data and the cleanup
// of broken bookings. Pushed on top of Receptie and left with the back navigation. The page
// keeps its own location (chips from two locations on) and refreshes nothing by itself.
PushedPage {
    id: page

    readonly property ImportPageModel model: pageModel

    title: "PowerBI-import"

    ImportPageModel {
        id: pageModel
    }

    FileDialog {
        id: fileDialog
        objectName: "fileDialog"
        /// The card that asked for the file.
        property ImportCard target: null
        title: "Kies een Excel-werkmap"
        fileMode: FileDialog.OpenFile
        nameFilters: ["Excel-werkmap (*.xlsx)"]
        onAccepted: {
            if (target)
                target.importFile(selectedFile)
            target = null
        }
        onRejected: target = null
    }

    function pick(card) {
        fileDialog.target = card
        fileDialog.open()
    }

    BusyIndicator {
        objectName: "pageBusy"
        anchors.centerIn: parent
        visible: pageModel.face === PageViewModel.Loading
        running: visible
    }

    Column {
        objectName: "pageError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 16
        visible: pageModel.face === PageViewModel.Error

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: pageModel.errorText
        }
        FilledButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Opnieuw proberen"
            onClicked: pageModel.reload()
        }
    }

    Label {
        objectName: "noLocationsText"
        anchors.centerIn: parent
        visible: pageModel.face === PageViewModel.NoLocations
        text: "Nog geen locaties aangemaakt."
    }

    Flickable {
        id: flick
        objectName: "importContent"
        anchors.fill: parent
        visible: pageModel.face === PageViewModel.Content
        contentHeight: column.height + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            y: 16
            x: Math.max(16, (flick.width - width) / 2)
            width: Math.min(flick.width - 32, 760)
            spacing: 12

            LocationChips {
                width: parent.width
                model: pageModel
            }

            ImportListCard {
                width: parent.width
                importCard: pageModel.draaiboek
                title: "Draaiboek"
                description: "Zaal, tijden, organisatie en opmerkingen per boeking."
                onPickRequested: page.pick(importCard)
            }
            ImportListCard {
                width: parent.width
                importCard: pageModel.keukenlijst
                title: "Keukenlijst"
                description: "F&B-items per boeking (lunch, dieetwensen, ...). Importeer na Draaiboek."
                onPickRequested: page.pick(importCard)
            }
            ImportListCard {
                width: parent.width
                importCard: pageModel.hulpmiddelenlijst
                title: "Hulpmiddelenlijst"
                description: "Materialen/opstelling per boeking. Importeer na Draaiboek."
                onPickRequested: page.pick(importCard)
            }

            Card {
                id: demoCard
                width: parent.width
                contentItem: Column {
                    spacing: 8
                    Label {
                        width: demoCard.availableWidth
                        text: "Demo-data"
                        font.family: Theme.fontFamily
            font.pixelSize: 16
            font.bold: true
                    }
                    Label {
                        width: demoCard.availableWidth
                        text: "Laadt vier realistische boekingen voor vandaag op deze locatie (incl. catering, materialen, receptie-/zaalzet-statussen, dozen en verloren voorwerpen) — handig om alle schermen te testen zonder een echte PowerBI-export."
                        font: Theme.bodySmall
                        color: Theme.mutedText
                    }
                    Item { width: 1; height: 4 }
                    Flow {
                        width: demoCard.availableWidth
                        spacing: 8
                        BusyButton {
                            objectName: "seedDemoButton"
                            busy: pageModel.demoBusy
                            label: "Demo-data laden"
                            idleIcon: "auto_awesome"
                            onClicked: pageModel.seedDemoData()
                        }
                        BusyButton {
                            objectName: "removeDemoButton"
                            outlined: true
                            enabled: !pageModel.demoBusy
                            label: "Demo-data verwijderen"
                            idleIcon: "delete"
                            onClicked: removeDemoDialog.open()
                        }
                    }
                    Label {
                        objectName: "demoMessage"
                        visible: text !== ""
                        width: demoCard.availableWidth
                        text: pageModel.demoMessage
                    }
                }
            }

            Card {
                id: cleanupCard
                width: parent.width
                contentItem: Column {
                    spacing: 8
                    Label {
                        width: cleanupCard.availableWidth
                        text: "Kapotte boekingen opschonen"
                        font.family: Theme.fontFamily
            font.pixelSize: 16
            font.bold: true
                    }
                    Label {
                        width: cleanupCard.availableWidth
                        text: "Verwijdert boekingen van deze locatie die decennia in de toekomst zijn beland door een eerdere import-bug (ze staan nergens zichtbaar, maar blijven anders achter in de database)."
                        font: Theme.bodySmall
                        color: Theme.mutedText
                    }
                    Item { width: 1; height: 4 }
                    BusyButton {
                        objectName: "cleanupButton"
                        outlined: true
                        busy: pageModel.cleanupBusy
                        label: "Opschonen"
                        idleIcon: "cleaning_services"
                        onClicked: pageModel.cleanup()
                    }
                    Label {
                        objectName: "cleanupMessage"
                        visible: text !== ""
                        width: cleanupCard.availableWidth
                        text: pageModel.cleanupMessage
                    }
                }
            }
        }
    }

    Dialog {
        id: removeDemoDialog
        objectName: "removeDemoDialog"
        title: "Demo-data verwijderen?"
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

        Label {
            width: Math.min(420, removeDemoDialog.availableWidth)
            text: "Verwijdert alle demo-boekingen (en bijbehorende dozen/voorwerpen) van deze locatie."
        }

        actions: [
            TextButton {
                objectName: "cancelRemoveDemo"
                text: "Annuleren"
                onClicked: removeDemoDialog.close()
            },
            FilledButton {
                objectName: "confirmRemoveDemo"
                text: "Verwijderen"
                onClicked: {
                    removeDemoDialog.close()
                    pageModel.removeDemoData()
                }
            }
        ]
    }
}
