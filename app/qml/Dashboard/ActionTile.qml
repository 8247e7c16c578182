import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// An action point of the dashboard: a warning (or the single ok line) with a small round mark,
// and a chevron when a tap leads to the page where it is dealt with.
T.AbstractButton {
    id: tile

    property bool ok: false
    property bool tappable: false

    implicitHeight: Math.max(48, row.implicitHeight + topPadding + bottomPadding)
    leftPadding: 16
    rightPadding: tappable ? 8 : 16
    topPadding: 12
    bottomPadding: 12
    hoverEnabled: tappable
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus

    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: text
    Accessible.onPressAction: ButtonActions.click(tile)
    Keys.onReturnPressed: ButtonActions.click(tile)
    Keys.onEnterPressed: ButtonActions.click(tile)

    contentItem: RowLayout {
        id: row
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignVCenter
            width: 10
            height: 10
            radius: 5
            color: tile.ok ? Theme.okForeground : Theme.warnForeground
        }
        Text {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            text: tile.text
            font: Theme.bodyMedium
            color: Theme.text
            wrapMode: Text.Wrap
        }
        Icon {
            Layout.alignment: Qt.AlignVCenter
            visible: tile.tappable
            name: "chevron_right"
            color: Theme.mutedText
        }
    }

    background: Rectangle {
        radius: 12
        color: tile.ok ? Theme.okBackground : Theme.warnBackground

        StateLayer {
            color: Theme.text
            // A line without a page to go to does not react to the pointer.
            hovered: tile.tappable && tile.hovered
            pressed: tile.tappable && tile.down
            focused: tile.visualFocus
        }
        FocusRing {
            shown: tile.visualFocus
            cornerRadius: parent.radius
        }
    }
}
