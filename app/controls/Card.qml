import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A flat card: the theme's card colour, radius 14, no elevation and no outer margin.
T.Pane {
    id: control

    property color color: Theme.card
    property color borderColor: "transparent"
    property int radius: Theme.cardRadius

    padding: 16
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    background: Rectangle {
        radius: control.radius
        color: control.color
        border.width: control.borderColor.a > 0 ? 1 : 0
        border.color: control.borderColor

        Behavior on color { ColorAnimation { duration: Theme.changeDuration } }
    }
}
