import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A multi-line text field, at least two lines high, growing with its text: the TextField's
// outline and floating label; the placeholder (an example) shows once the label has floated.
T.TextArea {
    id: control

    property string label
    readonly property bool floating: activeFocus || text.length > 0 || preeditText.length > 0

    implicitWidth: 280
    implicitHeight: Math.max(contentHeight + topPadding + bottomPadding, 2 * 22 + topPadding + bottomPadding)
    leftPadding: 16
    rightPadding: 16
    topPadding: 16
    bottomPadding: 16
    font: Theme.bodyLarge
    color: Theme.text
    selectionColor: Theme.scheme.primaryContainer
    selectedTextColor: Theme.scheme.onPrimaryContainer
    placeholderTextColor: Theme.mutedText
    wrapMode: TextEdit.Wrap
    opacity: enabled ? 1 : 0.38
    // Tab moves on to the next control instead of typing a tab.
    Keys.onTabPressed: event => {
        const next = nextItemInFocusChain(true)
        if (next)
            next.forceActiveFocus(Qt.TabFocusReason)
    }
    Keys.onBacktabPressed: event => {
        const previous = nextItemInFocusChain(false)
        if (previous)
            previous.forceActiveFocus(Qt.BacktabFocusReason)
    }

    Accessible.name: label
    Accessible.description: placeholderText

    Text {
        x: control.leftPadding
        y: control.topPadding
        width: control.width - control.leftPadding - control.rightPadding
        visible: control.floating && control.text.length === 0 && control.preeditText.length === 0
        text: control.placeholderText
        font: control.font
        color: control.placeholderTextColor
        wrapMode: Text.Wrap
        Accessible.ignored: true
    }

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
            y: control.floating ? -height / 2 : control.topPadding
            font.family: Theme.fontFamily
            font.pixelSize: control.floating ? 12 : 16
            color: control.activeFocus ? Theme.fieldFocusedBorder : Theme.mutedText

            Behavior on y { NumberAnimation { duration: 120 } }
            Behavior on font.pixelSize { NumberAnimation { duration: 120 } }
        }
    }
}
