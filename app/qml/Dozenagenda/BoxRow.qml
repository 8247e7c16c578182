import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// One delivery: the M-number (a link to its booking) and the organisation, the day and the
// number of boxes, the barcodes as small labels, the status pill and the menu ("Verplaatsen
// (datum)", "Bewerken", "Historie", "Verwijderen").
Item {
    id: row

    required property var entryId
    required property string mNumber
    required property string organizationName
    required property string subtitle
    required property var barcodes
    required property string statusText
    required property color statusColor

    signal bookingRequested()
    signal moveRequested()
    signal editRequested()
    signal historyRequested()
    signal deleteRequested()

    objectName: "boxRow_" + entryId
    implicitHeight: lines.implicitHeight + 20

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 4
        spacing: 8

        Column {
            id: lines
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 4

            Row {
                width: parent.width
                spacing: 8
                Text {
                    id: mNumberLink
                    objectName: "boxMNumber"
                    text: row.mNumber
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.weight: Font.DemiBold
                    font.underline: true
                    color: Theme.scheme.primary
                    activeFocusOnTab: true

                    Accessible.role: Accessible.Link
                    Accessible.name: "Boeking " + row.mNumber
                    Accessible.onPressAction: row.bookingRequested()
                    Keys.onReturnPressed: row.bookingRequested()
                    Keys.onEnterPressed: row.bookingRequested()
                    Keys.onSpacePressed: row.bookingRequested()

                    TapHandler {
                        onTapped: row.bookingRequested()
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    FocusRing {
                        shown: mNumberLink.activeFocus
                        cornerRadius: 4
                    }
                }
                Text {
                    objectName: "boxOrganization"
                    width: parent.width - mNumberLink.width - parent.spacing
                    text: row.organizationName
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    color: Theme.text
                    elide: Text.ElideRight
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }
            Label {
                objectName: "boxSubtitle"
                width: parent.width
                text: row.subtitle
                color: Theme.mutedText
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
            Flow {
                visible: row.barcodes.length > 0
                width: parent.width
                spacing: 4
                Repeater {
                    model: row.barcodes
                    delegate: Rectangle {
                        required property string modelData
                        width: code.implicitWidth + 10
                        height: code.implicitHeight + 4
                        radius: 4
                        color: Theme.dark ? Theme.scheme.surfaceContainerHighest : "#FFEEEEEE"
                        Accessible.role: Accessible.StaticText
                        Accessible.name: "Barcode " + modelData
                        Text {
                            id: code
                            anchors.centerIn: parent
                            text: parent.modelData
                            font.family: Theme.monoFontFamily
                            font.pointSize: 10.5
                            color: Theme.text
                        }
                    }
                }
            }
        }
        StatusPill {
            objectName: "boxStatus"
            Layout.alignment: Qt.AlignVCenter
            text: row.statusText
            accent: Theme.dark ? Qt.lighter(row.statusColor, 1.9) : row.statusColor
        }
        IconButton {
            id: menuButton
            objectName: "boxMenuButton"
            Layout.alignment: Qt.AlignVCenter
            iconName: "more_vert"
            toolTip: "Meer voor " + row.mNumber
            onClicked: menu.popup(menuButton, menuButton.width - menu.width, menuButton.height)
        }
    }

    Menu {
        id: menu
        objectName: "boxMenu"
        MenuItem {
            objectName: "moveBox"
            text: "Verplaatsen (datum)"
            iconName: "event"
            onTriggered: row.moveRequested()
        }
        MenuItem {
            objectName: "editBox"
            text: "Bewerken"
            iconName: "edit"
            onTriggered: row.editRequested()
        }
        MenuItem {
            objectName: "boxHistory"
            text: "Historie"
            iconName: "history"
            onTriggered: row.historyRequested()
        }
        MenuItem {
            objectName: "deleteBox"
            text: "Verwijderen"
            iconName: "delete"
            onTriggered: row.deleteRequested()
        }
    }
}
