import QtQuick
import Dazururare
import Dazururare.Controls

// The "Rollen & rechten" tab of the location settings. Not built yet.
Item {
    required property LocatiePageModel page

    EmptyState {
        anchors.fill: parent
        icon: "settings"
        title: "Rollen & rechten"
    }
}
