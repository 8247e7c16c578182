import QtQuick
import Dazururare
import Dazururare.Controls

// A page pushed on top of the main pages (the shell's pushPage): the app bar leads with a back
// arrow "Terug", then the branded title, the page's actions and the user menu. The back arrow,
// Escape and Alt+Left leave it (the shell's popPage); a dialog of the page takes Escape first.
FocusScope {
    id: page

    property string title
    /// The title as plain text, without the brand wordmark.
    property bool plainTitle: false
    /// The user menu at the right end of the app bar.
    property bool userMenu: true
    /// More app-bar actions, placed before the user menu.
    property list<Item> actions
    default property alias content: body.data
    /// The way back: the shell sets it when it pushes the page.
    signal backRequested()

    Keys.onEscapePressed: page.backRequested()
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Left && (event.modifiers & Qt.AltModifier)) {
            event.accepted = true
            page.backRequested()
        }
    }

    // Below the page: the main page it covers takes no clicks through it.
    Rectangle {
        anchors.fill: parent
        color: Theme.background
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }
    }

    AppBar {
        id: appBar
        objectName: "appBar"
        anchors.left: parent.left
        anchors.right: parent.right
        leading: Component {
            IconButton {
                objectName: "backButton"
                iconName: "arrow_back"
                toolTip: "Terug"
                foreground: Theme.appBarForeground
                onClicked: page.backRequested()
            }
        }
        title: page.title
        titleItem: page.plainTitle ? null : brandTitle

        Row { children: page.actions }
        UserMenuButton {
            objectName: "userMenuButton"
            visible: page.userMenu
        }
    }

    Component {
        id: brandTitle
        AppBarBrandTitle { title: page.title }
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
