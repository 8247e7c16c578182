import QtQuick
import Dazururare
import Dazururare.Controls

// Dozenagenda: a location-bound page. It follows the selected location and reloads silently on the
// location's change events; what it shows of that location comes with its own view-model.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    title: "Dozenagenda"

    PlaceholderPageModel {
        id: pageModel
        subject: "Dozenagenda"
    }

    LocationPageBody {
        anchors.fill: parent
        model: pageModel

        EmptyState {
            anchors.fill: parent
            icon: "inventory_2"
            title: "Dozenagenda"
            subtitle: pageModel.locationName
        }
    }
}
