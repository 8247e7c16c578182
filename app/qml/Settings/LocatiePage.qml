import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// Locatie. The location settings: its own current location, no live refresh. Without any
// active location only the locations tab shows, so that the first one can be made; then the
// seven tabs, each a component of its own that loads its data when it is shown.
MainPage {
    id: page

    readonly property LocatiePageModel model: pageModel

    title: "Locatie"

    LocatiePageModel {
        id: pageModel
    }

    BusyIndicator {
        objectName: "pageBusy"
        anchors.centerIn: parent
        visible: pageModel.face === PageViewModel.Loading
        running: visible
    }

    Column {
        objectName: "pageError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 480)
        spacing: 16
        visible: pageModel.face === PageViewModel.Error

        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: pageModel.errorText
        }
        FilledButton {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Opnieuw proberen"
            onClicked: pageModel.reload()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        visible: pageModel.face === PageViewModel.Content

        ScrollableTabBar {
            id: tabs
            objectName: "locatieTabs"
            Layout.fillWidth: true
            visible: !pageModel.noLocations
            fill: Theme.brandTeal
            activeColor: Theme.brandAmber
            inactiveColor: Qt.rgba(1, 1, 1, 0.7)
            Repeater {
                model: ["Locaties", "Afspraken", "Arrangementen", "Rollen & rechten", "Gebruikers",
                    "Snelle links", "Dagverslag-secties"]
                delegate: TabButton {
                    required property string modelData
                    text: modelData
                }
            }
        }

        // Only the chosen tab exists, so a tab loads when it is shown and forgets when it is left.
        Loader {
            objectName: "locatieTab"
            active: pageModel.offered
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: pageModel.noLocations ? locationsTab
                : [locationsTab, organizationsTab, arrangementsTab, rolesTab, usersTab,
                   quickLinksTab, reportSectionsTab][tabs.currentIndex]
        }
    }

    Component { id: locationsTab; LocationsTab { page: pageModel } }
    Component { id: organizationsTab; OrganizationsTab { page: pageModel } }
    Component { id: arrangementsTab; ArrangementsTab { page: pageModel } }
    Component { id: rolesTab; RolesTab { page: pageModel } }
    Component { id: usersTab; UsersTab { page: pageModel } }
    Component { id: quickLinksTab; QuickLinksTab { page: pageModel } }
    Component { id: reportSectionsTab; ReportSectionsTab { page: pageModel } }
}
