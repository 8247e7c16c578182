import QtQuick
import Dazururare.Controls

// A list whose header grows when the data arrive (cards, warnings): as long as the user has not
// scrolled it, it stays at its top, so what the header shows is seen.
FocusFollowingListView {
    id: list

    property bool scrolledByUser: false

    onMovementStarted: scrolledByUser = true
    onScrolledToFocus: scrolledByUser = true
    onAtYBeginningChanged: {
        if (atYBeginning && !moving)
            scrolledByUser = false
    }
    function keepAtTop() {
        if (!scrolledByUser)
            contentY = originY
    }

    Connections {
        target: list.headerItem
        function onHeightChanged() { Qt.callLater(list.keepAtTop) }
    }
}
