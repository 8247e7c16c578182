import QtQuick
import Dazururare.Controls

// What to do when signing in does not work.
Dialog {
    id: helpDialog

    objectName: "loginHelpDialog"
    title: "Problemen met inloggen"

    Label {
        width: Math.min(420, helpDialog.availableWidth)
        text: "Probeer het opnieuw. Werkt het dan nog niet, neem dan contact op met je leidinggevende of de beheerder van dazuRurare — zij kunnen je account controleren."
    }

    actions: [
        TextButton {
            objectName: "helpCloseButton"
            text: "Sluiten"
            onClicked: helpDialog.close()
        }
    ]
}
