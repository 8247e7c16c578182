import QtQuick
import Dazururare
import Dazururare.Controls

// The running version of the client, at the foot of Instellingen.
Column {
    id: section

    objectName: "versionSection"
    topPadding: 12
    bottomPadding: 12
    spacing: 2

    Row {
        spacing: 16
        leftPadding: 8
        Icon {
            name: "info"
            color: Theme.text
            anchors.verticalCenter: parent.verticalCenter
        }
        Label {
            objectName: "versionText"
            text: "Versie " + VersionInfo.version
            font: Theme.bodyLarge
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
