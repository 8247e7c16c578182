import QtQuick
import Dazururare
import Dazururare.Controls

// Receptie: a location-bound page. It follows the selected location and reloads silently on the
// location's change events; what it shows of that location comes with its own view-model.
MainPage {
    id: page

    readonly property LocationBoundModel model: pageModel

    /// The app bar's import button: the shell opens the import page on top of this one.
    signal importRequested()

    title: "Receptie"
    actions: [
        IconButton {
            objectName: "importButton"
            iconName: "upload_file"
            toolTip: "PowerBI-import"
            foreground: Theme.appBarForeground
            onClicked: page.importRequested()
        }
    ]

    PlaceholderPageModel {
        id: pageModel
        subject: "Receptie"
    }

    LocationPageBody {
        anchors.fill: parent
        model: pageModel
        noLocationsSubtitle: "Maak een locatie aan via Instellingen om Receptie te gebruiken."

        EmptyState {
            anchors.fill: parent
            icon: "key"
            title: "Receptie"
            subtitle: pageModel.locationName
        }
    }
}
