import QtQuick
import Dazururare
import Dazururare.Controls

// A main page of the shell: the app bar with the branded title and the user menu at its end,
// the page's content below.
Item {
    id: page

    property string title
    /// More app-bar actions, placed before the user menu.
    property list<Item> actions
    default property alias content: body.data

    AppBar {
        id: appBar
        objectName: "appBar"
        anchors.left: parent.left
        anchors.right: parent.right
        titleItem: Component {
            AppBarBrandTitle { title: page.title }
        }

        Row { children: page.actions }
        UserMenuButton { objectName: "userMenuButton" }
    }

    Item {
        id: body
        anchors.top: appBar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
