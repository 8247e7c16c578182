import QtQuick
import Dazururare
import Dazururare.Controls

// Locatie. The location settings: it keeps its own current location and has no live refresh.
MainPage {
    title: "Locatie"

    EmptyState {
        anchors.fill: parent
        icon: "location_city"
        title: "Locatie"
    }
}
