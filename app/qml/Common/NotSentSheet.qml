import QtQuick
import Dazururare
import Dazururare.Controls

// "Niet verstuurd": the taps the server refused because a colleague changed the same state
// meanwhile. Per tap what it was about, the colleague's value (with who and when) and the
// user's own, and the two choices: send mine anyway, or keep the colleague's. An entry goes only
// when the user chose; the sheet closes when none is left.
BottomSheet {
    id: sheet

    /// AppGlobals.offlineActions.
    required property var actions

    objectName: "notSentSheet"
    title: "Niet verstuurd"
    titleFont: Qt.font({ family: Theme.fontFamily, pixelSize: 16, weight: Font.Bold })

    Connections {
        target: sheet.actions
        function onChanged() { if (sheet.actions.refusalCount === 0) sheet.close() }
    }

    Label {
        width: parent.width
        text: "Een collega heeft deze gegevens intussen gewijzigd. Kies per wijziging welke waarde blijft."
        color: Theme.mutedText
        wrapMode: Text.Wrap
    }

    Flickable {
        id: list
        objectName: "notSentList"
        width: parent.width
        height: Math.min(entries.implicitHeight, 420)
        contentHeight: entries.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: entries
            width: list.width
            spacing: 16
            Repeater {
                model: sheet.actions.refusals
                delegate: Column {
                    id: entry
                    required property var modelData
                    readonly property string theirsLine: modelData.theirs === ""
                        ? modelData.message
                        : "Collega: " + modelData.theirs
                          + (modelData.who === "" ? "" : " (" + modelData.who + ")")
                    objectName: "notSent_" + modelData.index
                    width: entries.width
                    spacing: 4
                    Accessible.role: Accessible.Grouping
                    Accessible.name: modelData.label + ". " + theirsLine + ". Jij: " + modelData.mine

                    Label {
                        width: parent.width
                        text: entry.modelData.label
                        font.weight: Font.Bold
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "notSentTheirs"
                        width: parent.width
                        text: entry.theirsLine
                        wrapMode: Text.Wrap
                    }
                    Label {
                        objectName: "notSentMine"
                        width: parent.width
                        text: "Jij: " + entry.modelData.mine
                        color: Theme.mutedText
                        wrapMode: Text.Wrap
                    }
                    // The two choices side by side, one under the other where they do not fit.
                    Flow {
                        width: parent.width
                        spacing: 8
                        TonalButton {
                            objectName: "notSentKeepTheirs"
                            text: "Waarde collega houden"
                            Accessible.description: entry.modelData.label
                            onClicked: sheet.actions.keepTheirs(entry.modelData.index)
                        }
                        OutlinedButton {
                            objectName: "notSentSendMine"
                            text: "Mijn wijziging toch versturen"
                            Accessible.description: entry.modelData.label
                            onClicked: sheet.actions.sendMineAnyway(entry.modelData.index)
                        }
                    }
                }
            }
        }
    }

    TextButton {
        objectName: "notSentLater"
        anchors.right: parent.right
        text: "Later beslissen"
        onClicked: sheet.close()
    }
}
