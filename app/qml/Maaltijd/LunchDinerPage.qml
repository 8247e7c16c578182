import QtQuick
import Dazururare
import Dazururare.Controls

// Maaltijd: a location-bound page. It follows the selected location and reloads silently on the
// location's change events; what it shows of that location comes with its own view-model.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    title: "Maaltijd"

    PlaceholderPageModel {
        id: pageModel
        subject: "Maaltijd"
    }

    LocationPageBody {
        anchors.fill: parent
        model: pageModel
        noLocationsSubtitle: "Maak een locatie aan via Instellingen om Maaltijd te gebruiken."

        EmptyState {
            anchors.fill: parent
            icon: "restaurant"
            title: "Maaltijd"
            subtitle: pageModel.locationName
        }
    }
}
