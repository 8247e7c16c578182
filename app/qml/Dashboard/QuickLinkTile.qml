import QtQuick
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// A quick link: its label in the primary colour beside a small amber square with an arrow
// pointing out of the app.
T.AbstractButton {
    id: tile

    implicitWidth: Math.max(120, row.implicitWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(44, row.implicitHeight + topPadding + bottomPadding)
    leftPadding: 12
    rightPadding: 12
    topPadding: 8
    bottomPadding: 8
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus

    Accessible.role: Accessible.Link
    Accessible.name: text
    Accessible.onPressAction: ButtonActions.click(tile)
    Keys.onReturnPressed: ButtonActions.click(tile)
    Keys.onEnterPressed: ButtonActions.click(tile)

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.verticalCenter: parent.verticalCenter
            spacing: 10

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: tile.text
                font: Theme.labelLarge
                color: Theme.scheme.primary
            }
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 22
                height: 22
                radius: 6
                color: Qt.rgba(Theme.brandAmber.r, Theme.brandAmber.g, Theme.brandAmber.b, 0.9)
                Icon {
                    anchors.centerIn: parent
                    name: "north_east"
                    size: 16
                    color: "#3A2708"
                }
            }
        }
    }

    background: Rectangle {
        radius: Theme.buttonRadius
        color: Theme.neutralSurface

        StateLayer {
            color: Theme.text
            hovered: tile.hovered
            pressed: tile.down
            focused: tile.visualFocus
        }
        FocusRing {
            shown: tile.visualFocus
            cornerRadius: parent.radius
        }
    }
}
