import QtQuick
import QtQuick.Layouts
import Dazururare.Controls

// The bar on top of a page: the title (a text or any item) on the left, actions on the right.
Rectangle {
    id: bar

    property string title
    /// Replaces the text title, e.g. AppBarBrandTitle.
    property Component titleItem
    /// Items at the right end, e.g. IconButtons and the user menu button.
    default property alias actions: actionRow.data
    property Component leading

    implicitHeight: 64
    color: Theme.appBarBackground

    Behavior on color { ColorAnimation { duration: Theme.changeDuration } }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 4
        spacing: 8

        Loader {
            sourceComponent: bar.leading
            visible: bar.leading !== null
        }
        Loader {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            sourceComponent: bar.titleItem ? bar.titleItem : textTitle
        }
        Row {
            id: actionRow
            Layout.alignment: Qt.AlignVCenter
            spacing: 0
        }
    }

    Component {
        id: textTitle
        Label {
            text: bar.title
            font: Theme.appBarTitle
            color: Theme.appBarForeground
            elide: Text.ElideRight
            wrapMode: Text.NoWrap
        }
    }
}
