import QtQuick
import Dazururare
import Dazururare.Controls

// Lunch per quarter hour, live: per slot a bar of who has eaten (below) and who is still
// expected (on top), its total above it and its time under it. The page's QuarterBarsModel
// holds the heading and the bars; without slots the card takes no room.
Card {
    id: card

    property QuarterBarsModel overview

    readonly property bool shown: !!overview && overview.shown
    readonly property color eatenColor: "#FFF8A911"
    readonly property color eatenText: "#FF4A3200"
    readonly property color expectedColor: "#FF0D5257"
    readonly property color expectedText: "white"

    objectName: "quarterBarsCard"
    visible: shown
    implicitHeight: shown ? implicitContentHeight + topPadding + bottomPadding : 0

    contentItem: Column {
        spacing: 12

        Item {
            // One line read as one text: the parts differ only in their look.
            objectName: "quarterBarsHeading"
            width: parent.width
            height: Math.max(heading.implicitHeight, live.implicitHeight)
            Accessible.role: Accessible.StaticText
            Accessible.name: heading.plainText

            Text {
                id: heading
                readonly property string plainText: "Lunch per kwartier — " + (card.shown ? card.overview.doneTotal : 0)
                                                    + (card.shown ? card.overview.ofText : "")
                anchors.left: parent.left
                anchors.right: live.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.StyledText
                text: "Lunch per kwartier — <b><font color=\"" + (Theme.dark ? Theme.scheme.primary : Theme.brandTeal)
                      + "\">" + (card.shown ? card.overview.doneTotal : 0) + "</font></b>"
                      + (card.shown ? card.overview.ofText : "")
                font: Theme.titleSmall
                color: Theme.text
                elide: Text.ElideRight
            }
            Label {
                id: live
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: "live"
                font: Theme.labelSmall
                color: Theme.mutedText
            }
        }

        Flickable {
            // Many slots on a narrow window: the bars scroll sideways instead of squeezing.
            width: parent.width
            height: bars.height
            contentWidth: bars.width
            contentHeight: bars.height
            interactive: contentWidth > width
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: interactive

            Row {
                id: bars
                readonly property int count: card.shown ? card.overview.bars.count : 0
                spacing: 6

                Repeater {
                    model: card.overview ? card.overview.bars : null
                    delegate: Column {
                        id: slot
                        required property var model
                        width: Math.max(36, Math.min(56, (card.availableWidth - bars.spacing * (bars.count - 1))
                                                            / Math.max(1, bars.count)))
                        spacing: 4

                        Accessible.role: Accessible.StaticText
                        Accessible.name: model.timeText + ": " + model.done + " geweest, "
                                         + model.expected + " nog te verwachten"

                        Item {
                            width: parent.width
                            height: 92

                            Text {
                                anchors.bottom: bar.top
                                anchors.bottomMargin: 2
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: slot.model.total
                                font.family: Theme.fontFamily
                                font.pixelSize: 11
                                font.weight: Font.DemiBold
                                color: Theme.text
                            }
                            Column {
                                id: bar
                                anchors.bottom: parent.bottom
                                anchors.horizontalCenter: parent.horizontalCenter
                                width: Math.min(28, parent.width)

                                QuarterBarPart {
                                    width: parent.width
                                    height: slot.model.expectedHeight
                                    color: card.expectedColor
                                    textColor: card.expectedText
                                    count: slot.model.expected
                                    countInside: slot.model.expectedCountInside
                                    topRadius: 5
                                    bottomRadius: slot.model.doneHeight > 0 ? 0 : 2
                                }
                                QuarterBarPart {
                                    width: parent.width
                                    height: slot.model.doneHeight
                                    color: card.eatenColor
                                    textColor: card.eatenText
                                    count: slot.model.done
                                    countInside: slot.model.doneCountInside
                                    topRadius: slot.model.expectedHeight > 0 ? 0 : 5
                                    bottomRadius: 2
                                }
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: slot.model.timeText
                            font.family: Theme.fontFamily
                            font.pixelSize: 11
                            color: Theme.mutedText
                        }
                    }
                }
            }
        }

        Row {
            spacing: 16

            Repeater {
                model: [{ color: card.eatenColor, text: "geweest" }, { color: card.expectedColor, text: "nog te verwachten" }]
                delegate: Row {
                    required property var modelData
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        radius: 2
                        color: parent.modelData.color
                    }
                    Label {
                        anchors.verticalCenter: parent.verticalCenter
                        text: parent.modelData.text
                        font: Theme.bodySmall
                        color: Theme.mutedText
                    }
                }
            }
        }
    }
}
