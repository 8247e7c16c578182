import QtQuick
import Dazururare.Controls

// The placeholder of an empty list or page: icon, title and an optional subtitle, centred and
// muted.
Item {
    id: state

    property string icon
    property string title
    property string subtitle

    implicitWidth: column.implicitWidth + 64
    implicitHeight: column.implicitHeight + 64

    // The texts' natural widths, measured apart from the wrapped texts themselves: sizing the
    // column by a text that wraps to the column's width would be a binding loop.
    TextMetrics {
        id: titleMetrics
        font: titleText.font
        text: state.title
    }
    TextMetrics {
        id: subtitleMetrics
        font: subtitleText.font
        text: state.subtitle
    }

    Column {
        id: column
        anchors.centerIn: parent
        width: Math.min(Math.ceil(Math.max(44, titleMetrics.advanceWidth,
                                           subtitleText.visible ? subtitleMetrics.advanceWidth : 0)),
                        Math.max(0, state.width - 64))

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            name: state.icon
            size: 44
            color: Theme.mutedText
        }
        Item { width: 1; height: 14 }
        Label {
            id: titleText
            objectName: "title"
            width: parent.width
            text: state.title
            font.family: Theme.fontFamily
            font.pixelSize: 15
            font.weight: Font.DemiBold
            color: Theme.mutedText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        Item {
            visible: state.subtitle !== ""
            width: 1
            height: 6
        }
        Label {
            id: subtitleText
            objectName: "subtitle"
            visible: state.subtitle !== ""
            width: parent.width
            text: state.subtitle
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.mutedText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
