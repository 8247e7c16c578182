import QtQuick
import Dazururare
import Dazururare.Controls

// Planning: a location-bound page. It follows the selected location and reloads silently on the
// location's change events; what it shows of that location comes with its own view-model.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    title: "Planning"

    PlaceholderPageModel {
        id: pageModel
        subject: "Planning"
    }

    LocationPageBody {
        anchors.fill: parent
        model: pageModel

        EmptyState {
            anchors.fill: parent
            icon: "calendar_month"
            title: "Planning"
            subtitle: pageModel.locationName
        }
    }
}
