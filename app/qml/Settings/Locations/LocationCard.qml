import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// One location: its name with the rename button, and its switches. An archived location says
// so, keeps only "Actief" and is drawn faded.
Card {
    id: card

    required property var locationId
    required property string name
    required property bool active
    required property bool offersDinner
    required property bool openOnSaturday
    required property bool requireSetupChecklist
    required property bool requireInspection
    required property var setupLeadMinutes
    required property var setupMinutes

    signal renameRequested()
    signal activeToggled(bool on)
    signal offersDinnerToggled(bool on)
    signal openOnSaturdayToggled(bool on)
    signal requireSetupChecklistToggled(bool on)
    signal requireInspectionToggled(bool on)
    /// The two setup times as typed, once a field is left.
    signal setupTimesEdited(string leadMinutes, string setupMinutes)

    /// Every switch back to the stored value, after a refused change.
    function showStored() {
        for (const setting of [dinner, saturday, checklist, inspection, activeSwitch])
            setting.showStored()
        for (const field of [leadField, setupField])
            field.text = Qt.binding(() => String(field === leadField ? card.setupLeadMinutes
                                                                      : card.setupMinutes))
    }

    objectName: "locationCard_" + name
    opacity: active ? 1 : 0.6
    topPadding: 8

    contentItem: Column {
        spacing: 8

        RowLayout {
            width: parent.width
            spacing: 8
            Column {
                Layout.fillWidth: true
                spacing: 2
                Label {
                    width: parent.width
                    text: card.name
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                    font.weight: Font.Bold
                }
                Label {
                    width: parent.width
                    visible: !card.active
                    text: "Gearchiveerd — verborgen uit locatiekiezers"
                    font: Theme.bodySmall
                    color: Theme.mutedText
                }
            }
            IconButton {
                objectName: "renameButton"
                iconName: "edit"
                toolTip: "Naam wijzigen"
                onClicked: card.renameRequested()
            }
        }
        SettingSwitch {
            id: dinner
            width: parent.width
            visible: card.active
            title: "Diner aangeboden"
            checked: card.offersDinner
            onToggled: on => card.offersDinnerToggled(on)
        }
        SettingSwitch {
            id: saturday
            width: parent.width
            visible: card.active
            title: "Open op zaterdag"
            subtitle: "Zondag is voor elke locatie altijd dicht — bepaalt wanneer Zetten voor maandag vervroegt naar vrijdag of zaterdag"
            checked: card.openOnSaturday
            onToggled: on => card.openOnSaturdayToggled(on)
        }
        SettingSwitch {
            id: checklist
            width: parent.width
            visible: card.active
            title: "Zet-checklist verplicht"
            subtitle: "Blokkeert \"Zetten klaar\" tot elk checklist-punt is afgevinkt"
            checked: card.requireSetupChecklist
            onToggled: on => card.requireSetupChecklistToggled(on)
        }
        SettingSwitch {
            id: inspection
            width: parent.width
            visible: card.active
            title: "Controle vereist"
            subtitle: "Een gezette zaal is pas klaar als iemand met \"Zalen controleren\" hem heeft gecontroleerd"
            checked: card.requireInspection
            onToggled: on => card.requireInspectionToggled(on)
        }
        Flow {
            objectName: "setupTimes"
            width: parent.width
            visible: card.active
            spacing: 12
            TextField {
                id: leadField
                objectName: "setupLeadField"
                width: Math.min(parent.width, 260)
                label: "Klaarzetten vóór start (min)"
                text: String(card.setupLeadMinutes)
                maximumLength: 3
                inputMethodHints: Qt.ImhDigitsOnly
                Accessible.description: "Zo lang vóór de start van een boeking moet de zaal klaar zijn, 0 tot 240 minuten"
                onEditingFinished: card.setupTimesEdited(leadField.text, setupField.text)
            }
            TextField {
                id: setupField
                objectName: "setupMinutesField"
                width: Math.min(parent.width, 260)
                label: "Duur van het zetten (min)"
                text: String(card.setupMinutes)
                maximumLength: 3
                inputMethodHints: Qt.ImhDigitsOnly
                Accessible.description: "Zo lang duurt het zetten; de schoonmaak moet zo lang eerder klaar zijn, 0 tot 240 minuten"
                onEditingFinished: card.setupTimesEdited(leadField.text, setupField.text)
            }
        }
        SettingSwitch {
            id: activeSwitch
            width: parent.width
            title: "Actief"
            subtitle: "Uitzetten archiveert de locatie — data blijft bewaard"
            checked: card.active
            onToggled: on => card.activeToggled(on)
        }
    }
}
