import QtQuick
import Dazururare.Controls

// The list of every screen: Tab and Shift+Tab reach every control of every row. The row that
// takes the focus is scrolled into view (so the rows after it are built before the focus
// leaves it), and the built rows stay in the order of the model, so the tab chain runs through
// them from the first row to the last.
ListView {
    id: list

    /// Room at the bottom of the view that covers rows, e.g. a floating action button.
    property alias focusBottomInset: follower.bottomInset

    /// The list scrolled to show the focused row: the user moved it, from the keyboard.
    signal scrolledToFocus()

    // Rows are measured and built ahead of the view, at least one screen's worth.
    cacheBuffer: Math.max(800, height)

    readonly property FocusFollower follower: FocusFollower {
        id: follower
        flickable: list
        // Rows the scroll has just built join the chain in their place before the next Tab.
        onFollowed: moved => {
            tabOrder.sort()
            if (moved)
                list.scrolledToFocus()
        }
    }
    readonly property TabOrder tabOrder: TabOrder {
        id: tabOrder
        view: list
    }
}
