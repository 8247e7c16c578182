import QtQuick

// Keeps the keyboard's place in view: whenever the window's focus moves to an item inside the
// flickable's content, the flickable scrolls just far enough to show that item (its top first
// when it is taller than the view). A list builds only the rows near the view, so this is also
// what lets Tab go on past the rows built at first: the next row is built before focus leaves
// the one shown.
QtObject {
    id: follower

    required property Flickable flickable
    /// Room kept free above and below the focused item.
    property real margin: 8
    /// Room at the bottom of the view that covers content, e.g. a floating action button.
    property real bottomInset: 0

    /// The focus moved to an item in the content, now in view; moved: the view scrolled for it.
    signal followed(bool moved)

    function contains(item) {
        for (let p = item; p; p = p.parent) {
            if (p === flickable.contentItem)
                return true
        }
        return false
    }

    function reveal() {
        const view = flickable
        const item = view.Window.activeFocusItem
        if (!item || !view.visible || !contains(item))
            return
        let moved = false
        // A list measures the rows it builds on the way: look again after each move.
        for (let pass = 0; pass < 8; ++pass) {
            const box = item.mapToItem(view, 0, 0, item.width, item.height)
            const top = margin
            const bottom = view.height - bottomInset - margin
            let shift = 0
            if (box.y < top || box.height > bottom - top)
                shift = box.y - top
            else if (box.y + box.height > bottom)
                shift = box.y + box.height - bottom
            const lowest = view.originY - view.topMargin
            const highest = Math.max(lowest, view.originY + view.contentHeight + view.bottomMargin - view.height)
            const target = Math.max(lowest, Math.min(highest, view.contentY + shift))
            if (Math.abs(target - view.contentY) < 0.5)
                break
            view.contentY = target
            moved = true
        }
        followed(moved)
    }

    readonly property Connections windowFocus: Connections {
        target: follower.flickable.Window.window
        function onActiveFocusItemChanged() {
            follower.reveal()
            // Rows built on the way are laid out before the next frame: look once more then.
            Qt.callLater(follower.reveal)
        }
    }
}
