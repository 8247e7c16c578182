import QtQuick

// A list whose header grows when the data arrive (cards, warnings): as long as the user has not
// scrolled it, it stays at its top, so what the header shows is seen.
ListView {
    id: list

    property bool scrolledByUser: false

    onMovementStarted: scrolledByUser = true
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
