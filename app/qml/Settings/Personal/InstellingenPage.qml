import QtQuick
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// Instellingen: the personal settings, for every signed-in user. The user's own quick links take
// the height the other parts leave; under them the photo entry, the light/dark choice (which
// follows the theme mode wherever it is changed), "Meldingen" (the system notifications of late
// rooms) and the running version.
MainPage {
    id: page

    /// "Foto" opens the profile photo page on top (the shell pushes it).
    signal profilePhotoRequested()

    title: "Instellingen"

    NotificationSetting {
        id: meldingen
    }

    readonly property var modes: [
        { mode: "light", label: "Licht", icon: "light_mode" },
        { mode: "dark", label: "Donker", icon: "dark_mode" },
        { mode: "system", label: "Systeem", icon: "brightness_auto" }
    ]

    Column {
        id: section
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 16
        spacing: 0

        Label {
            id: linksHeading
            width: parent.width
            text: "Mijn snelle links"
            font.family: Theme.fontFamily
            font.pixelSize: 16
            font.weight: Font.Bold
            bottomPadding: 8
        }
        MyQuickLinksTab {
            objectName: "myQuickLinks"
            width: parent.width
            height: Math.max(160, section.height - linksHeading.height - bottomParts.height)
        }
        Column {
            id: bottomParts
            width: parent.width

            Divider { width: parent.width }
            T.AbstractButton {
                id: photoRow
                objectName: "profilePhotoRow"
                width: parent.width
                implicitHeight: 56
                focusPolicy: Qt.StrongFocus
                hoverEnabled: true
                text: "Foto"
                Accessible.role: Accessible.Button
                Accessible.name: text
                Accessible.onPressAction: ButtonActions.click(photoRow)
                Keys.onReturnPressed: ButtonActions.click(photoRow)
                Keys.onEnterPressed: ButtonActions.click(photoRow)
                onClicked: page.profilePhotoRequested()

                contentItem: Item {
                    Icon {
                        id: cameraIcon
                        anchors.left: parent.left
                        anchors.leftMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        name: "photo_camera"
                        color: Theme.text
                    }
                    Text {
                        anchors.left: cameraIcon.right
                        anchors.leftMargin: 16
                        anchors.verticalCenter: parent.verticalCenter
                        text: photoRow.text
                        font: Theme.bodyLarge
                        color: Theme.text
                    }
                    Icon {
                        anchors.right: parent.right
                        anchors.rightMargin: 8
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron_right"
                        color: Theme.mutedText
                    }
                }
                background: Rectangle {
                    color: Theme.text
                    opacity: photoRow.down ? 0.12 : photoRow.hovered ? 0.06 : 0
                    FocusRing { shown: photoRow.visualFocus }
                }
            }
            Divider { width: parent.width }
            Column {
                objectName: "themeModeSection"
                width: parent.width
                topPadding: 12
                bottomPadding: 12
                spacing: 10
                Row {
                    spacing: 16
                    leftPadding: 8
                    Icon {
                        name: "palette"
                        color: Theme.text
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        text: "Weergave"
                        font: Theme.bodyLarge
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
                Flow {
                    width: parent.width
                    leftPadding: 8
                    spacing: 8
                    Repeater {
                        model: page.modes
                        delegate: Chip {
                            required property var modelData
                            objectName: "themeModeChip_" + modelData.mode
                            text: modelData.label
                            iconName: modelData.icon
                            checkable: true
                            checked: Theme.mode === modelData.mode
                            onClicked: {
                                Theme.mode = modelData.mode
                                // A click toggles the chip; the theme mode decides which is marked.
                                checked = Qt.binding(() => Theme.mode === modelData.mode)
                            }
                        }
                    }
                }
            }
            Divider { width: parent.width }
            SettingSwitch {
                objectName: "meldingenSwitch"
                width: parent.width
                title: "Meldingen"
                subtitle: "Een melding van het systeem als een zaal te laat is"
                checked: meldingen.on
                onToggled: on => meldingen.on = on
            }
            Divider { width: parent.width }
            VersionSection {
                width: parent.width
            }
        }
    }
}
