import QtQuick
import Dazururare
import Dazururare.Controls

// A booking's detail page, pushed over Boekingen or Planning: its fields, catering, materials
// and history; a planner changes its room from the app bar, whose title is the M-number alone
// (no user menu). Its model loads the history and follows the location.
PushedPage {
    id: page

    required property BookingDetailModel detail

    title: detail.title
    // A room change still under way when the page goes shows no failure over another page.
    Component.onDestruction: detail.pageClosed()
    plainTitle: true
    userMenu: false
    actions: [
        IconButton {
            objectName: "changeRoomButton"
            visible: page.detail.canChangeRoom
            iconName: "edit"
            toolTip: "Planning bewerken"
            foreground: Theme.appBarForeground
            onClicked: roomDialog.open()
        }
    ]

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            y: 16
            x: (flick.width - width) / 2
            width: Math.min(flick.width - 32, 720)
            spacing: 12

            Label {
                width: parent.width
                text: page.detail.monitorText
                font: Theme.headlineSmall
                wrapMode: Text.Wrap
            }
            Rectangle {
                objectName: "cancelledBanner"
                visible: page.detail.cancelled
                width: parent.width
                height: bannerRow.implicitHeight + 20
                radius: 10
                color: Qt.rgba(0.698, 0.231, 0.231, 0.10)
                border.width: 1
                border.color: Qt.rgba(0.698, 0.231, 0.231, 0.30)
                Row {
                    id: bannerRow
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    spacing: 8
                    Icon {
                        name: "cancel"
                        filled: true
                        size: 20
                        color: Tones.readable("#B23B3B")
                    }
                    Label {
                        text: "Deze boeking is geannuleerd."
                        color: Tones.readable("#B23B3B")
                        font.weight: Font.DemiBold
                    }
                }
            }
            Card {
                width: parent.width
                contentItem: Column {
                    spacing: 12
                    Repeater {
                        model: page.detail.fields
                        delegate: Column {
                            required property var modelData
                            width: parent.width
                            Accessible.role: Accessible.StaticText
                            Accessible.name: modelData.label + ": " + modelData.value
                            Label {
                                text: modelData.label
                                color: Theme.mutedText
                                font.pixelSize: 12
                                font.weight: Font.DemiBold
                                font.letterSpacing: 0.2
                                Accessible.ignored: true
                            }
                            Label {
                                width: parent.width
                                text: modelData.value
                                font.pixelSize: 15
                                wrapMode: Text.Wrap
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
            SectionCard {
                width: parent.width
                visible: page.detail.catering.length > 0
                icon: "restaurant"
                title: "Catering"
                lines: page.detail.catering
            }
            SectionCard {
                width: parent.width
                visible: page.detail.materials.length > 0
                icon: "inventory_2"
                title: "Materialen"
                lines: page.detail.materials
            }
            Card {
                objectName: "historyCard"
                width: parent.width
                contentItem: Column {
                    spacing: 6
                    Row {
                        spacing: 8
                        Icon {
                            name: "history"
                            size: 18
                            color: Theme.scheme.primary
                        }
                        Label {
                            text: "Historie"
                            font.pixelSize: 15
                            font.weight: Font.Bold
                        }
                    }
                    Label {
                        objectName: "historyNote"
                        visible: text !== ""
                        width: parent.width
                        text: page.detail.historyNote
                        color: Theme.mutedText
                        wrapMode: Text.Wrap
                    }
                    Repeater {
                        objectName: "historyRows"
                        model: page.detail.history
                        delegate: HistoryRow {
                            width: parent.width
                        }
                    }
                }
            }
        }
    }

    RoomDialog {
        id: roomDialog
        detail: page.detail
        onRoomChosen: room => page.detail.changeRoom(room)
    }
}
