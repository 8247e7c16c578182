import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// Filled button: amber with dark label, the main action of a view.
T.Button {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight, implicitContentHeight + topPadding + bottomPadding)
    leftPadding: 24
    rightPadding: 24
    topPadding: 10
    bottomPadding: 10

    contentItem: Text {
        text: control.text
        font.family: "Inter"
        font.weight: Font.DemiBold
        font.pixelSize: 14
        color: "#3A2708"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 40
        radius: 10
        color: "#F8A911"
        opacity: control.enabled ? 1 : 0.38
    }
}
