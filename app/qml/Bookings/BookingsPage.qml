import QtQuick
import Dazururare
import Dazururare.Controls

// Boekingen: a location-bound page. It follows the selected location and reloads silently on the
// location's change events; what it shows of that location comes with its own view-model.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    title: "Boekingen"

    PlaceholderPageModel {
        id: pageModel
        subject: "Boekingen"
    }

    LocationPageBody {
        anchors.fill: parent
        model: pageModel

        EmptyState {
            anchors.fill: parent
            icon: "event_note"
            title: "Boekingen"
            subtitle: pageModel.locationName
        }
    }
}
