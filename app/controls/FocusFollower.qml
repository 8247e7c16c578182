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

    /// The child of the content that holds the focus (a list's row), while it does.
    property Item holder: null
    property bool revealing: false

    function holderOf(item) {
        for (let p = item; p; p = p.parent) {
            if (p.parent === flickable.contentItem)
                return p
        }
        return null
    }

    function reveal() {
        // Moving the view lays out the rows again, which calls back here.
        if (revealing)
            return
        revealing = true
        place()
        revealing = false
    }

    function place() {
        const view = flickable
        const item = view.Window.activeFocusItem
        holder = item && view.visible ? holderOf(item) : null
        if (!holder)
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
            // No upper bound: a list's content height is an estimate until its last rows are
            // built, and the item's own place never asks for more than there is.
            const lowest = view.originY - view.topMargin
            const target = Math.max(lowest, view.contentY + shift)
            if (Math.abs(target - view.contentY) < 0.5)
                break
            view.contentY = target
            moved = true
        }
        followed(moved)
    }

    // A row laid out again after it took the focus (rows built above it, a section heading
    // put in) may move out of view: it is followed there.
    readonly property Connections holderPlace: Connections {
        target: follower.holder
        function onYChanged() { follower.reveal() }
        function onHeightChanged() { follower.reveal() }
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
