import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A popup menu of MenuItems (and MenuSeparators).
T.Menu {
    id: control

    implicitWidth: Math.max(112, Math.min(280, contentItem.implicitWidth + leftPadding + rightPadding))
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding
    topPadding: 8
    bottomPadding: 8
    margins: 8
    overlap: 1

    delegate: MenuItem {}

    contentItem: ListView {
        implicitHeight: contentHeight
        implicitWidth: {
            let widest = 0
            for (let i = 0; i < count; ++i) {
                const item = itemAtIndex(i)
                if (item) widest = Math.max(widest, item.implicitWidth)
            }
            return widest
        }
        model: control.contentModel
        interactive: Window.window ? contentHeight + control.topPadding + control.bottomPadding > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex
    }
    background: Rectangle {
        implicitWidth: 112
        radius: 4
        color: Theme.scheme.surfaceContainer
        border.width: 1
        border.color: Theme.scheme.outlineVariant
    }
}
