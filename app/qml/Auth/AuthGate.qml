import QtQuick
import QtQuick.Window
import Dazururare
import Dazururare.Controls

// The home of the application. One of three faces: a busy indicator while the stored sign-in is
// checked or a sign-in runs, the login layout, or the shell once signed in. The login layout is
// wide from 560 on: card left of centre and a large watermark; narrower, the card is centred
// above a smaller watermark in the bottom right corner.
Item {
    id: gate

    /// The navigation shell, created when a user has signed in and dropped at sign-out.
    property Component shell
    readonly property AuthGateModel model: gateModel
    readonly property bool wide: width >= 560

    AuthGateModel {
        id: gateModel
    }

    BusyIndicator {
        objectName: "gateBusy"
        anchors.centerIn: parent
        visible: gateModel.busy
        running: visible
    }

    Loader {
        objectName: "gateShell"
        anchors.fill: parent
        active: gateModel.signedIn
        sourceComponent: gate.shell
    }

    Item {
        id: loginLayout
        objectName: "loginLayout"
        anchors.fill: parent
        visible: !gateModel.busy && !gateModel.signedIn

        // The watermark, behind everything and deaf to the pointer.
        Item {
            objectName: "watermark"
            height: gate.wide ? 420 : 200
            width: height * Math.max(1, watermarkImage.implicitWidth) / Math.max(1, watermarkImage.implicitHeight)
            opacity: gate.wide ? 0.5 : 0.75
            anchors.right: parent.right
            anchors.rightMargin: gate.wide ? -40 : -20
            // Wide: in a box from the top to the bottom edge; narrow: 20 below the bottom edge.
            y: gate.wide ? (parent.height - height) / 2 : parent.height + 20 - height

            Image {
                id: watermarkImage
                anchors.fill: parent
                // Let go while signed in: its picture and texture are large and unseen then.
                source: gateModel.signedIn ? "" : "qrc:/Dazururare/assets/brand/brand_watermark.svg"
                sourceSize.height: 840
                fillMode: Image.PreserveAspectFit
            }
        }

        // The card with 20 of space around it: left of centre (−0.55) and vertically centred
        // when wide; centred above a free band of 180 when narrow.
        Item {
            id: cardArea
            anchors.fill: parent
            anchors.bottomMargin: gate.wide ? 0 : 180

            LoginCard {
                id: card
                objectName: "loginCard"
                width: Math.min(450, gate.width - 40)
                errorText: gateModel.errorText
                x: gate.wide ? 20 + (cardArea.width - width - 40) * (1 - 0.55) / 2
                             : (cardArea.width - width) / 2
                y: Math.max(20, (cardArea.height - height) / 2)
                onLoginRequested: gateModel.login()
            }
        }

        ThemeModeButton {
            objectName: "themeModeButton"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.topMargin: 12
            anchors.rightMargin: 12
        }
    }
}
