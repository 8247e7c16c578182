import QtQuick

// The Material state layer: the content colour over a control, faint on hover, stronger when
// pressed.
Rectangle {
    property bool hovered: false
    property bool pressed: false

    anchors.fill: parent
    radius: parent.radius
    opacity: pressed ? 0.10 : hovered ? 0.08 : 0
}
