import QtQuick
import Dazururare
import Dazururare.Controls

// Lunch per quarter hour, live: per slot a bar of who has eaten (below) and who is still
// expected (on top), its total above it and its time under it. The value is a
// quarterBarsValue map; without slots the card takes no room.
Card {
    id: card

    property var value: ({ shown: false, doneTotal: 0, ofText: "", bars: [] })

    readonly property bool shown: !!value && value.shown === true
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
                readonly property string plainText: "Lunch per kwartier — " + (card.shown ? card.value.doneTotal : 0)
                                                    + (card.shown ? card.value.ofText : "")
                anchors.left: parent.left
                anchors.right: live.left
                anchors.rightMargin: 8
                anchors.verticalCenter: parent.verticalCenter
                textFormat: Text.StyledText
                text: "Lunch per kwartier — <b><font color=\"" + (Theme.dark ? Theme.scheme.primary : Theme.brandTeal)
                      + "\">" + (card.shown ? card.value.doneTotal : 0) + "</font></b>"
                      + (card.shown ? card.value.ofText : "")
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
                readonly property int count: card.shown ? card.value.bars.length : 0
                spacing: 6

                Repeater {
                    model: card.shown ? card.value.bars : []
                    delegate: Column {
                        id: slot
                        required property var modelData
                        width: Math.max(36, Math.min(56, (card.availableWidth - bars.spacing * (bars.count - 1))
                                                            / Math.max(1, bars.count)))
                        spacing: 4

                        Accessible.role: Accessible.StaticText
                        Accessible.name: modelData.timeText + ": " + modelData.done + " geweest, "
                                         + modelData.expected + " nog te verwachten"

                        Item {
                            width: parent.width
                            height: 92

                            Text {
                                anchors.bottom: bar.top
                                anchors.bottomMargin: 2
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: slot.modelData.total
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
                                    height: slot.modelData.expectedHeight
                                    color: card.expectedColor
                                    textColor: card.expectedText
                                    count: slot.modelData.expected
                                    countInside: slot.modelData.expectedCountInside
                                    topRadius: 5
                                    bottomRadius: slot.modelData.doneHeight > 0 ? 0 : 2
                                }
                                QuarterBarPart {
                                    width: parent.width
                                    height: slot.modelData.doneHeight
                                    color: card.eatenColor
                                    textColor: card.eatenText
                                    count: slot.modelData.done
                                    countInside: slot.modelData.doneCountInside
                                    topRadius: slot.modelData.expectedHeight > 0 ? 0 : 5
                                    bottomRadius: 2
                                }
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: slot.modelData.timeText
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
