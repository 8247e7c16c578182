import QtQuick
import Dazururare.Controls

// Running text in the theme's text colour and body style, read out by screen readers (a plain
// Text is not in the accessibility tree).
Text {
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    color: Theme.text
    font: Theme.bodyMedium
    wrapMode: Text.Wrap
}
