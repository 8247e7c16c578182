import QtQuick
import Dazururare
import Dazururare.Controls

// The running version of the client and what the release feed offers, at the foot of
// Instellingen; "Nu bijwerken" opens the update dialog, and once it closes the feed is asked
// again.
Item {
    id: section

    objectName: "versionSection"
    implicitHeight: Math.max(texts.implicitHeight, updateButton.implicitHeight) + 24

    VersionSectionModel {
        id: versionModel
    }
    UpdateDialogOpener {
        id: opener
        host: section
        onClosed: versionModel.reload()
    }

    Icon {
        id: icon
        name: "info"
        color: Theme.text
        x: 8
        anchors.verticalCenter: parent.verticalCenter
    }
    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 16
        anchors.right: updateButton.visible ? updateButton.left : parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 2
        Label {
            objectName: "versionText"
            width: parent.width
            text: versionModel.versionText
            font: Theme.bodyLarge
        }
        Label {
            objectName: "versionStatus"
            width: parent.width
            text: versionModel.statusText
            color: Theme.mutedText
            font.pixelSize: 12
            wrapMode: Text.Wrap
        }
    }
    TextButton {
        id: updateButton
        objectName: "versionUpdateNow"
        visible: versionModel.hasRelease
        text: "Nu bijwerken"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        onClicked: {
            const model = versionModel.updateDialog()
            if (model) opener.open(model)
        }
    }
}
