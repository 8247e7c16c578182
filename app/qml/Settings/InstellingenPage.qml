import QtQuick
import Dazururare
import Dazururare.Controls

// Instellingen. The personal settings page, reached from the user menu; never in the navigation.
MainPage {
    title: "Instellingen"

    EmptyState {
        anchors.fill: parent
        icon: "settings"
        title: "Instellingen"
    }
}
