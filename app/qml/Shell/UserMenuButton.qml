import QtQuick
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// The signed-in user's initials at the right end of a main page's app bar. Its menu switches the
// working location, opens the settings page or signs out.
T.AbstractButton {
    id: button

    readonly property UserMenuModel model: menuModel

    implicitWidth: 32 + 24
    implicitHeight: 40
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    // Named like its tooltip: the initials alone say little.
    Accessible.name: menuModel.tooltip
    Accessible.onPressAction: ButtonActions.click(button)
    Keys.onReturnPressed: ButtonActions.click(button)
    Keys.onEnterPressed: ButtonActions.click(button)

    UserMenuModel {
        id: menuModel
        onLocationsOffered: options => dialogs.show(locationDialog, { options: options })
    }

    contentItem: Item {
        Rectangle {
            anchors.centerIn: parent
            width: 32
            height: 32
            radius: 16
            color: Qt.rgba(1, 1, 1, 0.24)

            FocusRing {
                shown: button.visualFocus
                cornerRadius: parent.radius
            }

            Text {
                objectName: "userInitials"
                anchors.centerIn: parent
                text: menuModel.initials
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 13  // 12.5, in whole pixels
                font.bold: true
            }
        }
    }

    ToolTip {
        visible: button.hovered
        text: menuModel.tooltip
    }

    onClicked: menu.open()

    Menu {
        id: menu
        objectName: "userMenu"
        y: 48
        x: button.width - width

        MenuItem {
            objectName: "userMenuHeader"
            // Shown, not chosen: disabled without the disabled look.
            enabled: false
            opacity: 1
            text: menuModel.name
            Accessible.description: menuModel.email
            height: menuModel.hasUser ? implicitHeight : 0
            visible: menuModel.hasUser
            contentItem: Column {
                spacing: 2
                Text {
                    text: menuModel.name
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.bold: true
                    color: Theme.text
                }
                Text {
                    objectName: "userMenuEmail"
                    text: menuModel.email
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: "grey"
                }
            }
        }
        MenuSeparator {
            height: menuModel.hasUser ? implicitHeight : 0
            visible: menuModel.hasUser
        }
        MenuItem {
            objectName: "menuSwitchLocation"
            text: "Locatie wisselen"
            iconName: "location_city"
            onTriggered: menuModel.switchLocation()
        }
        MenuItem {
            objectName: "menuSettings"
            text: "Instellingen"
            iconName: "settings"
            onTriggered: menuModel.openSettings()
        }
        MenuItem {
            objectName: "menuLogout"
            text: "Uitloggen"
            iconName: "logout"
            onTriggered: menuModel.logout()
        }
    }

    DialogOpener {
        id: dialogs
        host: button
    }

    Component {
        id: locationDialog
        LocationDialog {
            objectName: "locationDialog"
            onChosen: id => menuModel.chooseLocation(id)
        }
    }
}
