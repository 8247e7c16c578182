import QtQuick
import Dazururare
import Dazururare.Controls

// One booking of the reception list, as a part of the card that holds the rows: the title, the
// place and time lines and the badges with the clock button; a cancelled booking shows only its
// mark. The first and last rows round the card's corners.
Item {
    id: row

    required property int index
    required property var bookingId
    required property string title
    required property string placeLine
    required property string timeLine
    required property bool canTend
    required property string keyText
    required property color keyColor
    required property string keySpokenText
    required property string keyChangeText
    required property bool lunchShown
    required property string lunchText
    required property color lunchColor
    required property string lunchSpokenText
    required property string lunchChangeText
    required property bool dinnerShown
    required property string dinnerText
    required property color dinnerColor
    required property string dinnerSpokenText
    required property string dinnerChangeText

    property bool last: false
    /// The import's changes of this booking the user has not seen (ImportChanges.marks), or null.
    property var importMark: null
    signal keyTapped()
    signal lunchTapped()
    signal dinnerTapped()
    signal mealTimesRequested()

    objectName: "bookingRow_" + bookingId
    implicitHeight: column.implicitHeight + 28

    // The card's background, rounded only at the outer ends of the list.
    Rectangle {
        anchors.fill: parent
        radius: row.index === 0 || row.last ? Theme.cardRadius : 0
        color: Theme.card
        Rectangle {
            visible: row.index === 0 && !row.last
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: Theme.cardRadius
            color: parent.color
        }
        Rectangle {
            visible: row.last && row.index !== 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: Theme.cardRadius
            color: parent.color
        }
    }

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        anchors.topMargin: 14
        spacing: 2

        Row {
            width: parent.width
            spacing: 8
            Label {
                objectName: "rowTitle"
                width: parent.width - (changedMark.visible ? changedMark.width + 8 : 0)
                text: row.title
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.weight: Font.Bold
            }
            ChangedMark {
                id: changedMark
                visible: row.importMark !== null
            }
        }
        Row {
            width: parent.width
            spacing: 6
            OldValue {
                id: oldRoom
                text: row.importMark ? row.importMark.room : ""
            }
            Label {
                width: parent.width - (oldRoom.visible ? oldRoom.width + 6 : 0)
                text: row.placeLine
                color: Theme.mutedText
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
        }
        Row {
            width: parent.width
            spacing: 6
            OldValue {
                id: oldTimes
                text: row.importMark ? row.importMark.times : ""
                font.pixelSize: Theme.bodySmall.pixelSize
            }
            Label {
                width: parent.width - (oldTimes.visible ? oldTimes.width + 6 : 0)
                text: row.timeLine
                color: Theme.mutedText
                font: Theme.bodySmall
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
        }
        Item { width: 1; height: 6 }
        Flow {
            width: parent.width
            spacing: 8

            ReceptieBadge {
                objectName: "keyBadge"
                text: row.keyText
                toneColor: row.keyColor
                spokenText: row.keySpokenText
                changeText: row.keyChangeText
                clickable: row.canTend
                onClicked: row.keyTapped()
            }
            ReceptieBadge {
                objectName: "lunchBadge"
                visible: row.lunchShown
                text: row.lunchText
                toneColor: row.lunchColor
                spokenText: row.lunchSpokenText
                changeText: row.lunchChangeText
                clickable: true
                onClicked: row.lunchTapped()
            }
            ReceptieBadge {
                objectName: "dinnerBadge"
                visible: row.dinnerShown
                text: row.dinnerText
                toneColor: row.dinnerColor
                spokenText: row.dinnerSpokenText
                changeText: row.dinnerChangeText
                clickable: true
                onClicked: row.dinnerTapped()
            }
            IconButton {
                objectName: "mealTimesButton"
                visible: row.canTend
                width: 28
                height: 28
                padding: 4
                iconName: "schedule"
                foreground: Theme.mutedText
                toolTip: "Maaltijdtijd invoeren"
                onClicked: row.mealTimesRequested()
            }
        }
    }

    Divider {
        visible: !row.last
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 16
        anchors.rightMargin: 16
    }
}
