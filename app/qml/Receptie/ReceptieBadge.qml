import QtQuick
import Dazururare.Controls

// A badge of a reception row: the tone colour at 15 % behind its text; a tap asks for the next
// status. Read out with what a tap does. On the dark theme the tone is lightened, so that its
// text stays readable on the dark card.
StatusPill {
    required property color toneColor
    property string spokenText: text

    accent: Tones.readable(toneColor)
    accessibleName: spokenText
    implicitHeight: 28
}
