import QtQuick
import Dazururare
import Dazururare.Controls

// Above a page's content: "2 wijzigingen niet verstuurd", a button that opens the "Niet
// verstuurd" sheet, while the server refused taps the user has not decided on; and the line
// that another user's waiting taps were discarded at this sign-in, until it is closed.
Column {
    id: banner

    readonly property var actions: AppGlobals.offlineActions
    // Nothing while no process values are bound (a page shown on its own).
    readonly property int refusalCount: actions ? actions.refusalCount : 0
    readonly property string refusalsText: actions ? actions.refusalsText : ""
    readonly property string discardedText: actions ? actions.discardedText : ""

    objectName: "queueBanner"
    spacing: 8
    topPadding: visible ? 8 : 0
    visible: refusalCount > 0 || discardedText !== ""
    height: visible ? implicitHeight : 0

    function openSheet() { sheets.show(sheetComponent) }

    Rectangle {
        objectName: "notSentBanner"
        visible: banner.refusalCount > 0
        x: 16
        width: banner.width - 32
        implicitHeight: notSentLine.implicitHeight + 20
        radius: Theme.cardRadius
        color: Theme.warnBackground
        border.width: notSentButton.activeFocus ? 2 : 0
        border.color: Theme.warnForeground

        Row {
            id: notSentLine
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
                objectName: "notSentBannerText"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 34 - viewLabel.width - 20
                text: banner.refusalsText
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

        MouseArea {
            id: notSentButton
            objectName: "notSentBannerButton"
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: banner.refusalsText
            Accessible.description: "Bekijk de wijzigingen die niet zijn verstuurd"
            Accessible.onPressAction: banner.openSheet()
            Keys.onReturnPressed: banner.openSheet()
            Keys.onEnterPressed: banner.openSheet()
            Keys.onSpacePressed: banner.openSheet()
            onClicked: banner.openSheet()
        }
    }

    Rectangle {
        objectName: "discardedLine"
        visible: banner.discardedText !== ""
        x: 16
        width: banner.width - 32
        implicitHeight: Math.max(discardedText.implicitHeight, closeDiscarded.implicitHeight) + 8
        radius: Theme.cardRadius
        color: Theme.scheme.secondaryContainer
        Accessible.role: Accessible.AlertMessage
        Accessible.name: banner.discardedText

        Label {
            id: discardedText
            anchors.left: parent.left
            anchors.right: closeDiscarded.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 14
            text: banner.discardedText
            color: Theme.scheme.onSecondaryContainer
            wrapMode: Text.Wrap
        }
        IconButton {
            id: closeDiscarded
            objectName: "discardedClose"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            iconName: "close"
            toolTip: "Melding sluiten"
            onClicked: banner.actions.dismissDiscarded()
        }
    }

    DialogOpener {
        id: sheets
        host: banner
    }
    Component {
        id: sheetComponent
        NotSentSheet {
            actions: banner.actions
        }
    }
}
