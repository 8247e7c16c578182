import QtQuick
import Dazururare.Controls

// The keyboard focus indicator: a ring in the secondary colour 2 outside its parent, shown
// while the focus came from the keyboard (a control's visualFocus).
Rectangle {
    property bool shown: false
    property real cornerRadius: 0

    anchors.fill: parent
    anchors.margins: -5
    radius: cornerRadius > 0 ? cornerRadius + 5 : 0
    color: "transparent"
    border.width: 3
    border.color: Theme.scheme.secondary
    visible: shown
}
