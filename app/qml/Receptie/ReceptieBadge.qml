import QtQuick
import Dazururare.Controls

// A badge of a reception row: the tone colour at 15 % behind its text; a tap asks for the next
// status. Read out with what a tap does.
StatusPill {
    required property color toneColor
    property string spokenText: text

    accent: toneColor
    accessibleName: spokenText
    implicitHeight: 28
}
