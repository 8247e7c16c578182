import QtQuick
import Dazururare
import Dazururare.Controls

// A block of bookings under a title: per booking its line for this block (at most two lines)
// over when, where and for whom. model: a list with the roles line and subtitle.
Card {
    id: block

    property string title
    property var model

    contentItem: Column {
        spacing: 6

        Label {
            bottomPadding: 4
            text: block.title
            font: Theme.titleSmall
        }
        Repeater {
            model: block.model
            delegate: Column {
                required property string line
                required property string subtitle
                required property int index
                width: parent.width
                spacing: 2
                topPadding: index > 0 ? 6 : 0

                Divider {
                    visible: index > 0
                    width: parent.width
                }
                Label {
                    width: parent.width
                    topPadding: index > 0 ? 6 : 0
                    visible: line !== ""
                    text: line
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Label {
                    width: parent.width
                    text: subtitle
                    font: Theme.bodySmall
                    color: Theme.mutedText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
        }
    }
}
