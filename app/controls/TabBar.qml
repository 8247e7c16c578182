import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// Material 3 primary tabs: TabButtons of equal width over a divider. To a screen reader a page
// tab list. The colours can be those of the surface it sits on (an app bar). ScrollableTabBar
// is the variant whose tabs are as wide as their labels.
T.TabBar {
    id: control

    property color fill: "transparent"
    /// The selected tab's label and indicator.
    property color activeColor: Theme.scheme.primary
    property color inactiveColor: Theme.scheme.onSurfaceVariant
    /// Each tab as wide as its label (set by ScrollableTabBar).
    property bool scrollable: false

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    spacing: 0

    Accessible.role: Accessible.PageTabList

    contentItem: ListView {
        model: control.contentModel
        currentIndex: control.currentIndex
        spacing: control.spacing
        orientation: ListView.Horizontal
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.AutoFlickIfNeeded
        snapMode: ListView.SnapToItem
        highlightMoveDuration: 0
        highlightRangeMode: ListView.ApplyRange
        preferredHighlightBegin: 48
        preferredHighlightEnd: width - 48
    }
    background: Rectangle {
        color: control.fill
        Divider {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
        }
    }
}
