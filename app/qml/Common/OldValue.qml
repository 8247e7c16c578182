import QtQuick
import Dazururare
import Dazururare.Controls

// A field's value before the import changed it, struck through beside the new one; read out
// as "eerder …". Hidden without one.
Label {
    objectName: "oldValue"
    visible: text !== ""
    color: Theme.mutedText
    font.strikeout: true
    wrapMode: Text.NoWrap
    Accessible.name: "eerder " + text
}
