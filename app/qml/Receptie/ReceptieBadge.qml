import QtQuick
import Dazururare.Controls

// A badge of a reception row: the tone colour at 15 % behind its text; a tap asks for the next
// status. Read out with what a tap does; who set the status and when is its description and its
// tooltip. On the dark theme the tone is lightened, so that its
// text stays readable on the dark card.
StatusPill {
    required property color toneColor
    property string spokenText: text
    /// "Uitgegeven door Anna de Vries om 09:12"; empty when nobody is known.
    property string changeText

    accent: Tones.readable(toneColor)
    accessibleName: spokenText
    accessibleDescription: changeText
    toolTip: changeText
    implicitHeight: 28
}
