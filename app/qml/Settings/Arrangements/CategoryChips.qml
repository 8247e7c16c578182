import QtQuick
import Dazururare
import Dazururare.Controls

// The four arrangement categories as choice chips, the chosen one marked. Choosing one (also
// the chosen one) says choose(key); the owner decides which is marked.
Flow {
    id: chips

    /// [{ key, label }]
    property var categories: []
    property string chosen
    /// Put before each chip's name, so the chips of several cards tell apart.
    property string namePrefix

    signal choose(string key)

    spacing: 8

    Repeater {
        model: chips.categories
        delegate: Chip {
            required property var modelData
            objectName: "categoryChip_" + modelData.key
            text: modelData.label
            Accessible.name: chips.namePrefix + modelData.label
            checkable: true
            checked: modelData.key === chips.chosen
            onClicked: {
                chips.choose(modelData.key)
                checked = Qt.binding(() => modelData.key === chips.chosen)
            }
        }
    }
}
