import QtQuick
import Dazururare
import Dazururare.Controls

// Dashboard: a location-bound page. It follows the selected location and reloads silently on the
// location's change events; what it shows of that location comes with its own view-model.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    /// The shell's page switch, for tiles that jump to a page.
    property var switchTab: null

    title: "Dashboard"

    PlaceholderPageModel {
        id: pageModel
        subject: "het dashboard"
    }

    LocationPageBody {
        anchors.fill: parent
        model: pageModel

        EmptyState {
            anchors.fill: parent
            icon: "dashboard"
            title: "Dashboard"
            subtitle: pageModel.locationName
        }
    }
}
