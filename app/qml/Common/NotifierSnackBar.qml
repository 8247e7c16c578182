import QtQuick
import Dazururare
import Dazururare.Controls

// The window's snack bar: shows whatever the notifier announces.
SnackBar {
    id: snackBar

    Connections {
        target: Notifier
        function onMessage(text) { snackBar.show(text) }
    }
}
