import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// Every control of the set on one page, in the theme in force: for reviewing the look in light
// and dark.
Rectangle {
    id: gallery

    color: Theme.background

    Behavior on color { ColorAnimation { duration: Theme.changeDuration } }

    AppBar {
        id: appBar
        anchors.left: parent.left
        anchors.right: parent.right
        titleItem: Component { AppBarBrandTitle { title: "Bedieningselementen" } }

        IconButton {
            iconName: Theme.dark ? "dark_mode" : "light_mode"
            foreground: Theme.appBarForeground
            toolTip: "Weergave"
            onClicked: modeMenu.popup()

            Menu {
                id: modeMenu
                MenuItem { text: "Licht"; iconName: "light_mode"; onTriggered: Theme.mode = "light" }
                MenuItem { text: "Donker"; iconName: "dark_mode"; onTriggered: Theme.mode = "dark" }
                MenuItem { text: "Systeem"; iconName: "brightness_auto"; onTriggered: Theme.mode = "system" }
            }
        }
    }

    RowLayout {
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: navigationBar.top
        spacing: 0

        NavigationRail {
            Layout.fillHeight: true
            currentIndex: 1
            destinations: [
                { label: "Dashboard", icon: "dashboard", selectedIcon: "dashboard" },
                { label: "Receptie", icon: "key", selectedIcon: "key" },
                { label: "Zalen", icon: "meeting_room", selectedIcon: "meeting_room" },
                { label: "Maaltijd", icon: "restaurant", selectedIcon: "restaurant" }
            ]
            onActivated: index => currentIndex = index
        }
        Divider {
            vertical: true
            Layout.fillHeight: true
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: content.implicitHeight + 48
            clip: true
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: content
                x: 24
                y: 24
                width: parent.width - 48
                spacing: 20

                Text {
                    text: "Welkom bij dazuRurare"
                    font: Theme.headlineSmall
                    color: Theme.text
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 12
                    FilledButton { text: "Inloggen met dazuRurare-account" }
                    TonalButton { text: "Opnieuw proberen"; iconName: "refresh" }
                    OutlinedButton { text: "Problemen met inloggen?" }
                    TextButton { text: "Sluiten" }
                    FilledButton { text: "Uit"; enabled: false }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 8
                    Chip { text: "Amsterdam"; checkable: true; checked: true }
                    Chip { text: "Utrecht"; checkable: true }
                    Chip { text: "Vandaag"; iconName: "today" }
                }
                RowLayout {
                    spacing: 24
                    SegmentedButton { segments: ["Licht", "Donker", "Systeem"]; currentIndex: 1 }
                    Switch { text: "Checklist verplicht"; checked: true }
                    Switch { text: "Zaterdag open" }
                }
                TextField {
                    Layout.preferredWidth: 320
                    label: "Zoeken op M-nummer"
                }
                RowLayout {
                    spacing: 16
                    Repeater {
                        model: [
                            { text: "Klaar", fill: Theme.okBackground, ink: Theme.okForeground },
                            { text: "Bezig", fill: Theme.warnBackground, ink: Theme.warnForeground },
                            { text: "Fout", fill: Theme.dangerBackground, ink: Theme.dangerForeground }
                        ]
                        delegate: Rectangle {
                            required property var modelData
                            width: badge.implicitWidth + 20
                            height: 26
                            radius: 13
                            color: modelData.fill
                            Text {
                                id: badge
                                anchors.centerIn: parent
                                text: parent.modelData.text
                                font: Theme.labelMedium
                                color: parent.modelData.ink
                            }
                        }
                    }
                    BusyIndicator { running: true }
                }
                Card {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 220
                    EmptyState {
                        anchors.fill: parent
                        icon: "inventory_2"
                        title: "Geen dozen vandaag"
                        subtitle: "Er zijn voor deze dag nog geen leveringen geregistreerd."
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 12
                    TonalButton { text: "Dialoog"; onClicked: dialog.open() }
                    TonalButton { text: "Melding"; onClicked: Notifier.show("Actie mislukt: Er ging iets mis aan onze kant. Probeer het opnieuw, en als dit blijft gebeuren, laat het weten.") }
                }
            }
        }
    }

    NavigationBar {
        id: navigationBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        currentIndex: 0
        destinations: [
            { label: "Dashboard", icon: "dashboard", selectedIcon: "dashboard" },
            { label: "Receptie", icon: "key", selectedIcon: "key" },
            { label: "Zalen", icon: "meeting_room", selectedIcon: "meeting_room" },
            { label: "Planning", icon: "calendar_month", selectedIcon: "calendar_month" },
            { label: "Meer", icon: "more_horiz", selectedIcon: "more_horiz" }
        ]
        onActivated: index => currentIndex = index
    }

    Dialog {
        id: dialog
        title: "Problemen met inloggen"
        Label {
            width: 400
            text: "Probeer het opnieuw. Werkt het dan nog niet, neem dan contact op met je leidinggevende of de beheerder van dazuRurare — zij kunnen je account controleren."
        }
        actions: [
            TextButton { text: "Sluiten"; onClicked: dialog.close() }
        ]
    }
}
