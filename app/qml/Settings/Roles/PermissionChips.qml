import QtQuick
import Dazururare
import Dazururare.Controls

// The nine rights of a role draft as filter chips in their fixed order; each chip switches its
// right on or off in the draft.
Flow {
    id: chips

    required property RoleDraft draft

    objectName: "permissionChips"
    spacing: 8

    Repeater {
        model: chips.draft.chips
        delegate: Chip {
            required property var modelData
            objectName: "permission_" + modelData.key
            text: modelData.label
            checkable: true
            checked: modelData.on
            onClicked: chips.draft.toggle(modelData.key)
        }
    }
}
