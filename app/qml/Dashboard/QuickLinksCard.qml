import QtQuick
import Dazururare
import Dazururare.Controls

// "Snelle links": the user's quick links by group, each group under its label.
Card {
    id: card

    /// [{ label, links: [{ label, url }] }]
    property var groups: []
    signal linkChosen(string url)

    contentItem: Column {
        spacing: 12

        Label {
            text: "Snelle links"
            font: Theme.titleMedium
            Accessible.role: Accessible.Heading
        }

        Repeater {
            model: card.groups
            delegate: Column {
                id: group
                required property var modelData
                width: parent.width
                spacing: 8

                Label {
                    visible: group.modelData.label !== ""
                    text: group.modelData.label
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    font.bold: true
                    color: Qt.rgba(Theme.brandTeal.r, Theme.brandTeal.g, Theme.brandTeal.b, 0.75)
                }
                Flow {
                    width: parent.width
                    spacing: 8
                    Repeater {
                        model: group.modelData.links
                        delegate: QuickLinkTile {
                            required property var modelData
                            objectName: "quickLink_" + modelData.label
                            text: modelData.label
                            onClicked: card.linkChosen(modelData.url)
                        }
                    }
                }
            }
        }
    }
}
