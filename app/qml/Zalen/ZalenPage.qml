import QtQuick
import Dazururare
import Dazururare.Controls

// Zalen: a location-bound page. It follows the selected location and reloads silently on the
// location's change events; what it shows of that location comes with its own view-model.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    title: "Zalen"

    PlaceholderPageModel {
        id: pageModel
        subject: "Zalen"
    }

    LocationPageBody {
        anchors.fill: parent
        model: pageModel
        noLocationsSubtitle: "Maak een locatie aan via Instellingen om Zalen te gebruiken."

        EmptyState {
            anchors.fill: parent
            icon: "meeting_room"
            title: "Zalen"
            subtitle: pageModel.locationName
        }
    }
}
