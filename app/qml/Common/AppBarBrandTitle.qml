import QtQuick
import Dazururare.Controls

// The title of a main page's app bar: the white wordmark, a thin divider and the page title.
Row {
    id: brandTitle

    property string title
    /// Room the title may take at most; longer titles end in an ellipsis.
    property real maximumWidth: parent ? parent.width : 10000

    spacing: 12

    Image {
        id: wordmark
        objectName: "brandWordmark"
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/Dazururare/assets/brand/brand_wordmark_white.svg"
        height: 30
        sourceSize.height: 60
        fillMode: Image.PreserveAspectFit
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 1
        height: 20
        color: Qt.rgba(1, 1, 1, 0.24)
    }
    Label {
        objectName: "title"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, Math.max(0, brandTitle.maximumWidth - wordmark.width - 25))
        text: brandTitle.title
        font: Theme.appBarTitle
        color: Theme.appBarForeground
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
    }
}
