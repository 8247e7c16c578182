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
                    StatusPill { text: "Klaar"; tone: "ok" }
                    StatusPill { text: "Bezig"; tone: "warn" }
                    StatusPill { text: "Fout"; tone: "danger" }
                    StatusPill { text: "Gesloten" }
                    StatusPill { text: "2 open"; tone: "warn"; clickable: true; onClicked: Notifier.show("2 sleutels open") }
                    StatusPill { text: "L 12:30 · gehad"; accent: "#2F7A4F"; clickable: true }
                    BusyIndicator { running: true }
                }
                RowLayout {
                    spacing: 24
                    SearchField { placeholderText: "Zoeken op naam of M-nummer" }
                    CheckBox { text: "Alleen open sleutels"; checked: true }
                    CheckBox { text: "Gisteren tonen" }
                }
                BarcodeField {
                    Layout.preferredWidth: 420
                    hint: "Scan of typ een barcode, dan Enter"
                    onSubmitted: code => Notifier.show("Barcode: " + code)
                }
                TabBar {
                    Layout.preferredWidth: 420
                    TabButton { text: "Vandaag" }
                    TabButton { text: "Morgen" }
                    TabButton { text: "Deze week" }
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
                Card {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 200
                    PullToRefresh {
                        id: pullToRefresh
                        anchors.fill: parent
                        flickable: refreshList
                        onRefresh: refreshing = true
                        Timer {
                            running: pullToRefresh.refreshing
                            interval: 1500
                            onTriggered: pullToRefresh.refreshing = false
                        }
                        ListView {
                            id: refreshList
                            anchors.fill: parent
                            model: ["Trek omlaag om te vernieuwen", "Zaal 1", "Zaal 2", "Zaal 3", "Zaal 4", "Zaal 5"]
                            delegate: Label {
                                required property string modelData
                                width: ListView.view.width
                                padding: 12
                                text: modelData
                            }
                        }
                    }
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 12
                    TonalButton { text: "Dialoog"; onClicked: dialog.open() }
                    TonalButton { text: "Onderblad"; onClicked: bottomSheet.open() }
                    TonalButton { text: "Tijd: " + timePicker.twoDigits(timePicker.hours) + ":" + timePicker.twoDigits(timePicker.minutes); onClicked: timePicker.open() }
                    TextButton { text: "Website openen"; iconName: "open_in_new"; onClicked: UrlOpener.open("https://www.example.com/") }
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

    BottomSheet {
        id: bottomSheet
        title: "Sleutel Z-12"
        Label {
            width: parent.width
            text: "Uitgegeven aan M. de Boer, 08:15. Nog niet ingeleverd."
        }
        FilledButton { text: "Ingeleverd"; onClicked: bottomSheet.close() }
    }

    TimePicker {
        id: timePicker
        hours: 9
        minutes: 30
    }
}
