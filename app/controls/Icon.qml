import QtQuick
import Dazururare.Controls

// A Material icon by its name ("dashboard", "meeting_room"), outlined unless filled.
Text {
    id: icon

    property string name
    property bool filled: false
    property int size: 24

    text: name
    color: Theme.text
    font.family: filled ? "Material Icons" : "Material Icons Outlined"
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
    renderType: Text.QtRendering
}
