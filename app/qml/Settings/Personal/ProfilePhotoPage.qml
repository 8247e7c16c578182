import QtQuick
import Dazururare
import Dazururare.Controls

// "Foto": the desktop client has no photo function; the page tells where to find it.
PushedPage {
    title: "Foto"
    plainTitle: true

    Label {
        objectName: "profilePhotoText"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 520)
        horizontalAlignment: Text.AlignHCenter
        text: "Deze functie is alleen beschikbaar in de webversie van dazuRurare — de achtergrondverwijdering draait volledig in de browser."
        font: Theme.bodyLarge
    }
}
