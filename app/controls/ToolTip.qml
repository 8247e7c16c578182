import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A plain tooltip below its control.
T.ToolTip {
    id: control

    x: parent ? (parent.width - implicitWidth) / 2 : 0
    y: parent ? parent.height + 4 : 0
    delay: 500
    padding: 8
    leftPadding: 8
    rightPadding: 8
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    contentItem: Text {
        text: control.text
        font: Theme.bodySmall
        color: Theme.scheme.onInverseSurface
    }
    background: Rectangle {
        radius: 4
        color: Theme.scheme.inverseSurface
    }
}
