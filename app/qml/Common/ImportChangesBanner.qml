import QtQuick
import Dazururare
import Dazururare.Controls

// The banner of a day screen while the imports changed something there the user has not seen:
// "3 wijzigingen uit de import van 07:42". A tap (or Enter) opens the sheet that lists them per
// booking, with "Gezien".
Item {
    id: banner

    /// The page view-model's ImportChanges.
    required property ImportChanges changes

    objectName: "importBanner"
    visible: changes.shown
    implicitHeight: visible ? box.implicitHeight : 0

    function openSheet() {
        banner.changes.openSheet()
        sheets.show(sheetComponent)
    }

    Rectangle {
        id: box
        anchors.left: parent.left
        anchors.right: parent.right
        implicitHeight: line.implicitHeight + 20
        radius: Theme.cardRadius
        color: Theme.warnBackground
        border.width: button.activeFocus ? 2 : 0
        border.color: Theme.warnForeground

        Row {
            id: line
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            spacing: 10
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "sync_problem"
                color: Theme.warnForeground
            }
            Label {
                objectName: "importBannerText"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 34 - viewLabel.width - 20
                text: banner.changes.bannerText
                color: Theme.warnForeground
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
            }
            Label {
                id: viewLabel
                anchors.verticalCenter: parent.verticalCenter
                text: "Bekijken"
                color: Theme.warnForeground
                font.underline: true
            }
        }

        // The whole banner is one button.
        MouseArea {
            id: button
            objectName: "importBannerButton"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: banner.changes.bannerText
            Accessible.description: "Bekijk de wijzigingen"
            Accessible.onPressAction: banner.openSheet()
            Keys.onReturnPressed: banner.openSheet()
            Keys.onEnterPressed: banner.openSheet()
            Keys.onSpacePressed: banner.openSheet()
            onClicked: banner.openSheet()
        }
    }

    DialogOpener {
        id: sheets
        host: banner
    }
    Component {
        id: sheetComponent
        ImportChangesSheet {
            changes: banner.changes
        }
    }
}
