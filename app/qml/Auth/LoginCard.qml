import QtQuick
import Dazururare
import Dazururare.Controls

// The login card: wordmark, welcome, the last sign-in failure when there is one, the login
// button and the help button. At most 450 wide.
Item {
    id: loginCard

    /// "Inloggen mislukt: …", or empty.
    property string errorText
    signal loginRequested()

    implicitHeight: content.implicitHeight + 2 * content.padding

    // A soft shadow: a few widening, fading outlines below the card.
    Repeater {
        model: 4
        Rectangle {
            required property int index
            anchors.fill: parent
            anchors.margins: -(index + 1) * 2
            anchors.topMargin: -(index + 1) * 2 + 4
            radius: 18 + (index + 1) * 2
            color: "transparent"
            border.width: 2
            border.color: Qt.rgba(0, 0, 0, Theme.dark ? 0.10 - index * 0.02 : 0.05 - index * 0.01)
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: 18
        color: Theme.scheme.surface
        border.width: 1
        border.color: Qt.rgba(0x44 / 255, 0x7A / 255, 0x7C / 255, 0.18)

        Behavior on color { ColorAnimation { duration: Theme.changeDuration } }
    }

    Column {
        id: content

        property int padding: 28

        x: padding
        y: padding
        width: parent.width - 2 * padding

        Image {
            objectName: "wordmark"
            // Deep teal on the dark card is unreadable: the dark theme takes the white wordmark.
            source: Theme.dark ? "qrc:/Dazururare/assets/brand/brand_wordmark_white.svg"
                               : "qrc:/Dazururare/assets/brand/brand_wordmark.svg"
            width: Math.min(252, content.width)
            sourceSize.width: 504
            fillMode: Image.PreserveAspectFit
            Accessible.role: Accessible.Graphic
            Accessible.name: "dazuRurare"
        }
        Item { width: 1; height: 20 }
        Label {
            width: content.width
            text: "Welkom bij dazuRurare"
            font.family: Theme.headlineSmall.family
            font.weight: Theme.headlineSmall.weight
            font.pixelSize: 24
        }
        Item { width: 1; height: 6 }
        Label {
            width: content.width
            text: "Log in om de planning van vandaag te zien."
            font.family: Theme.fontFamily
            // 13.5 logical pixels, in points at the 96 dpi that logical pixels stand for.
            font.pointSize: 13.5 * 72 / 96
            color: Theme.mutedText
        }
        Item { width: 1; height: 20 }
        Rectangle {
            width: 40
            height: 3
            color: Theme.brandAmber
        }
        Item { width: 1; height: 20 }
        Label {
            objectName: "loginError"
            visible: loginCard.errorText !== ""
            width: content.width
            bottomPadding: 12
            text: loginCard.errorText
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: "#B23B3B"
        }
        FilledButton {
            objectName: "loginButton"
            width: content.width
            text: "Inloggen met dazuRurare-account"
            onClicked: loginCard.loginRequested()
        }
        Item { width: 1; height: 10 }
        OutlinedButton {
            objectName: "helpButton"
            width: content.width
            text: "Problemen met inloggen?"
            onClicked: helpDialog.open()
        }
    }

    LoginHelpDialog {
        id: helpDialog
    }
}
