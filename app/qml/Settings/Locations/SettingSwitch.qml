import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// A setting of a location card: its title and an optional explanation, the switch at the end.
// The switch shows `checked` from the card's record; flipping it asks for the change, and the
// record that comes back (or the old one, when the change is refused) sets it again.
RowLayout {
    id: row

    property string title
    property string subtitle
    property bool checked
    signal toggled(bool on)

    /// Back to the stored value, after a refused change (the record did not change, so nothing
    /// else tells the switch).
    function showStored() {
        toggle.checked = Qt.binding(() => row.checked)
    }

    spacing: 16

    Column {
        Layout.fillWidth: true
        spacing: 2
        Label {
            width: parent.width
            text: row.title
            font: Theme.bodyLarge
        }
        Label {
            width: parent.width
            visible: row.subtitle !== ""
            text: row.subtitle
            font: Theme.bodySmall
            color: Theme.mutedText
        }
    }
    Switch {
        id: toggle
        objectName: "switch_" + row.title
        checked: row.checked
        Accessible.name: row.title
        Accessible.description: row.subtitle
        onToggled: row.toggled(checked)
    }
}
