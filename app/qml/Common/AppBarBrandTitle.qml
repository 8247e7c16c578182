import QtQuick
import Dazururare.Controls

// The title of a main page's app bar: the white wordmark, a thin divider and the page title.
// On a narrow bar the title wins the room: the wordmark shrinks first, and goes when too small
// to read; only then does the title end in an ellipsis.
Row {
    id: brandTitle

    property string title
    /// Room the title may take at most; longer titles end in an ellipsis.
    property real maximumWidth: parent ? parent.width : 10000

    spacing: 12

    // The room the title leaves, beside the divider and the two gaps.
    readonly property real brandRoom: maximumWidth - 25 - titleLabel.implicitWidth

    Image {
        id: wordmark
        objectName: "brandWordmark"
        anchors.verticalCenter: parent.verticalCenter
        source: "qrc:/Dazururare/assets/brand/brand_wordmark_white.svg"
        height: 30
        // Its width at that height; narrower, it scales down.
        readonly property real naturalWidth: implicitHeight > 0 ? implicitWidth * height / implicitHeight : 0
        width: Math.max(0, Math.min(naturalWidth, brandTitle.brandRoom))
        visible: brandTitle.brandRoom >= 40
        sourceSize.height: 60
        fillMode: Image.PreserveAspectFit
    }
    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        visible: wordmark.visible
        width: 1
        height: 20
        color: Qt.rgba(1, 1, 1, 0.24)
    }
    Label {
        id: titleLabel
        objectName: "title"
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, Math.max(0, brandTitle.maximumWidth - (wordmark.visible ? wordmark.width + 25 : 0)))
        text: brandTitle.title
        font: Theme.appBarTitle
        color: Theme.appBarForeground
        elide: Text.ElideRight
        wrapMode: Text.NoWrap
    }
}
