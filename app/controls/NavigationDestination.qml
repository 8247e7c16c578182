import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// One destination of the rail or the bar: an icon in a pill-shaped indicator, the label below.
// To a screen reader a page tab named by its label, selected while its page is shown.
T.TabButton {
    id: control

    property string label
    property string iconName
    property string selectedIconName
    property bool selected: false
    property int indicatorWidth: 56

    implicitHeight: 56
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    text: label
    // Selection follows the shell's page, not the destination's own checked state.
    checkable: false
    autoExclusive: false

    Accessible.name: label
    Accessible.selectable: true
    Accessible.selected: selected
    Accessible.onPressAction: ButtonActions.click(control)
    Accessible.onToggleAction: ButtonActions.click(control)
    Keys.onReturnPressed: ButtonActions.click(control)
    Keys.onEnterPressed: ButtonActions.click(control)

    contentItem: Item {
        Rectangle {
            id: indicator
            anchors.horizontalCenter: parent.horizontalCenter
            width: control.indicatorWidth
            height: 32
            radius: 16
            color: control.selected ? Theme.scheme.secondaryContainer : "transparent"

            StateLayer {
                color: Theme.text
                hovered: control.hovered
                pressed: control.down
                focused: control.visualFocus
            }
            FocusRing {
                shown: control.visualFocus
                cornerRadius: parent.radius
            }
            Loader {
                anchors.centerIn: parent
                // A new PopIcon each time the destination becomes selected, so the pop plays.
                sourceComponent: control.selected ? selectedIcon : plainIcon
            }
        }
        Text {
            anchors.top: indicator.bottom
            anchors.topMargin: 4
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width - 4
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: control.label
            font.family: Theme.fontFamily
            font.pixelSize: 12
            // A long label ("Dozenagenda" in a bar of five on a narrow window) shrinks a little
            // before it is cut off.
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            font.weight: control.selected ? Font.DemiBold : Font.Medium
            color: control.selected ? Theme.text : Theme.mutedText
        }
    }

    Component {
        id: plainIcon
        Icon {
            name: control.iconName
            color: Theme.mutedText
        }
    }
    Component {
        id: selectedIcon
        PopIcon {
            name: control.selectedIconName
            filled: true
            color: Theme.scheme.onSecondaryContainer
        }
    }
}
