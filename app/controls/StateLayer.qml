import QtQuick

// The Material state layer: the content colour over a control, faint on hover, stronger when
// pressed or focused from the keyboard.
Rectangle {
    property bool hovered: false
    property bool pressed: false
    property bool focused: false

    anchors.fill: parent
    radius: parent.radius
    opacity: pressed || focused ? 0.10 : hovered ? 0.08 : 0
}
