import QtQuick
import Dazururare
import Dazururare.Controls

// The row of location chips that heads a location-bound page from two locations on: one chip
// per location, the shown one marked; choosing one shows that location. A page whose list
// scrolls puts it in the list's header, so it scrolls away with the rows.
Flow {
    id: chips

    /// A LocationBoundModel, or a page model with the same locations, locationId,
    /// showLocationChips and chooseLocation(id) (the import page keeps a location of its own).
    required property QtObject model

    objectName: "locationChips"
    spacing: 8
    visible: model.showLocationChips
    height: visible ? implicitHeight : 0

    Repeater {
        model: chips.model.locations
        delegate: Chip {
            required property var modelData
            objectName: "locationChip_" + modelData.name
            text: modelData.name
            checkable: true
            checked: modelData.id === chips.model.locationId
            onClicked: {
                chips.model.chooseLocation(modelData.id)
                // A click toggles the chip; the model decides which one is marked.
                checked = Qt.binding(() => modelData.id === chips.model.locationId)
            }
        }
    }
}
