import QtQuick
import Dazururare.Controls

// A value that is absent, true or false, as a wrapping row of three choice chips in that order,
// each with its own label. The chip of the current value is marked. Choosing a chip, also the
// marked one, reports its index (0 absent, 1 true, 2 false); the owner decides what happens and
// sets currentIndex.
Flow {
    id: control

    /// The three labels: absent, true, false.
    property var labels: []
    property int currentIndex: 0
    signal chosen(int index)

    spacing: 8

    Repeater {
        model: control.labels
        delegate: Chip {
            required property int index
            required property string modelData
            objectName: "triState_" + index
            text: modelData
            checkable: true
            checked: index === control.currentIndex
            onClicked: {
                // A click toggles the chip; the owner's value decides which one is marked.
                checked = Qt.binding(() => index === control.currentIndex)
                control.chosen(index)
            }
        }
    }
}
