import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A filled, outlined text field whose label sits inside while it is empty and floats onto the
// border once it has focus or text.
T.TextField {
    id: control

    property string label
    readonly property bool floating: activeFocus || text.length > 0 || preeditText.length > 0

    implicitWidth: 280
    implicitHeight: 52
    leftPadding: 16
    rightPadding: 16
    topPadding: 16
    bottomPadding: 16
    font: Theme.bodyLarge
    color: Theme.text
    selectionColor: Theme.scheme.primaryContainer
    selectedTextColor: Theme.scheme.onPrimaryContainer
    placeholderTextColor: Theme.mutedText
    verticalAlignment: TextInput.AlignVCenter
    opacity: enabled ? 1 : 0.38

    // The label is drawn apart from the field: it names it.
    Accessible.name: label

    background: Rectangle {
        radius: Theme.fieldRadius
        color: Theme.fieldFill
        border.width: control.activeFocus ? Theme.fieldFocusedBorderWidth : 1
        border.color: control.activeFocus ? Theme.fieldFocusedBorder : Theme.fieldBorder

        Rectangle {
            // Gap in the border behind the floating label.
            visible: control.floating && control.label !== ""
            x: floatingLabel.x - 4
            y: 0
            width: floatingLabel.width + 8
            height: 2
            color: Theme.fieldFill
        }
        Text {
            id: floatingLabel
            visible: control.label !== ""
            text: control.label
            x: control.leftPadding
            y: control.floating ? -height / 2 : (parent.height - height) / 2
            font.family: Theme.fontFamily
            font.pixelSize: control.floating ? 12 : 16
            color: control.activeFocus ? Theme.fieldFocusedBorder : Theme.mutedText

            Behavior on y { NumberAnimation { duration: 120 } }
            Behavior on font.pixelSize { NumberAnimation { duration: 120 } }
        }
    }
}
