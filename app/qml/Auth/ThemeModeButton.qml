import QtQuick
import Dazururare.Controls

// The light/dark choice of the login screen: its icon and tooltip follow the theme mode; the
// menu offers "Licht", "Donker", "Systeem".
IconButton {
    id: themeButton

    readonly property var icons: ({ "system": "brightness_auto", "light": "light_mode", "dark": "dark_mode" })
    readonly property var labels: ({ "system": "Systeem", "light": "Licht", "dark": "Donker" })

    iconName: icons[Theme.mode]
    toolTip: "Weergave: " + labels[Theme.mode]
    onClicked: modeMenu.popup(themeButton, 0, themeButton.height)

    Menu {
        id: modeMenu
        objectName: "themeModeMenu"

        MenuItem {
            objectName: "themeModeLight"
            text: themeButton.labels.light
            iconName: themeButton.icons.light
            onTriggered: Theme.mode = "light"
        }
        MenuItem {
            objectName: "themeModeDark"
            text: themeButton.labels.dark
            iconName: themeButton.icons.dark
            onTriggered: Theme.mode = "dark"
        }
        MenuItem {
            objectName: "themeModeSystem"
            text: themeButton.labels.system
            iconName: themeButton.icons.system
            onTriggered: Theme.mode = "system"
        }
    }
}
