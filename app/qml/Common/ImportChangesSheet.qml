import QtQuick
import Dazururare
import Dazururare.Controls

// The import changes a banner stands for, per booking its title over the changes ("Zaal 3 →
// Zaal 5", "40 → 55 personen", "Geannuleerd"), fixed when the sheet opened. "Gezien" marks what
// it lists as seen and closes it once the server has taken them.
BottomSheet {
    id: sheet

    required property ImportChanges changes

    objectName: "importChangesSheet"
    title: "Wijzigingen uit de import"
    titleFont: Qt.font({ family: Theme.fontFamily, pixelSize: 16, weight: Font.Bold })

    Connections {
        target: sheet.changes
        function onMarkedSeen() { sheet.close() }
    }

    Flickable {
        id: list
        objectName: "importChangesList"
        width: parent.width
        height: Math.min(groups.implicitHeight, 420)
        contentHeight: groups.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: groups
            width: list.width
            spacing: 12
            Repeater {
                model: sheet.changes.sheetGroups
                delegate: Column {
                    required property var modelData
                    objectName: "importChangeGroup_" + modelData.bookingId
                    width: groups.width
                    spacing: 2
                    Accessible.role: Accessible.Grouping
                    Accessible.name: modelData.title

                    Label {
                        width: parent.width
                        text: modelData.title
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                    Repeater {
                        model: modelData.lines
                        delegate: Label {
                            required property string modelData
                            width: parent.width
                            leftPadding: 12
                            text: modelData
                            color: Theme.mutedText
                            wrapMode: Text.Wrap
                        }
                    }
                }
            }
        }
    }

    FilledButton {
        objectName: "importSeenButton"
        anchors.right: parent.right
        text: "Gezien"
        enabled: !sheet.changes.marking
        onClicked: sheet.changes.markSeen()
    }
}
