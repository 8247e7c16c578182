import QtQuick
import Dazururare
import Dazururare.Controls

// Voorwerpen: a location-bound page. It follows the selected location and reloads silently on the
// location's change events; what it shows of that location comes with its own view-model.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    title: "Voorwerpen"

    PlaceholderPageModel {
        id: pageModel
        subject: "Voorwerpen"
    }

    LocationPageBody {
        anchors.fill: parent
        model: pageModel

        EmptyState {
            anchors.fill: parent
            icon: "search"
            title: "Voorwerpen"
            subtitle: pageModel.locationName
        }
    }
}
