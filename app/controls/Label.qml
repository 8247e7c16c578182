import QtQuick
import Dazururare.Controls

// Running text in the theme's text colour and body style.
Text {
    color: Theme.text
    font: Theme.bodyMedium
    wrapMode: Text.Wrap
}
