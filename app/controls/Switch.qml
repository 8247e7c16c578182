import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A Material 3 switch: the thumb grows and moves right when on.
T.Switch {
    id: control

    implicitWidth: implicitIndicatorWidth + (text !== "" ? implicitContentWidth + spacing : 0)
    implicitHeight: Math.max(32, implicitContentHeight)
    spacing: 12
    opacity: enabled ? 1 : 0.38
    focusPolicy: Qt.StrongFocus

    Accessible.name: text
    Accessible.onPressAction: ButtonActions.click(control)
    Accessible.onToggleAction: ButtonActions.click(control)
    Keys.onReturnPressed: ButtonActions.click(control)
    Keys.onEnterPressed: ButtonActions.click(control)

    indicator: Rectangle {
        implicitWidth: 52
        implicitHeight: 32
        x: control.mirrored ? control.width - width : 0
        y: (control.height - height) / 2
        radius: height / 2
        color: control.checked ? Theme.scheme.primary : Theme.scheme.surfaceContainerHighest
        border.width: control.checked ? 0 : 2
        border.color: Theme.scheme.outline

        FocusRing {
            shown: control.visualFocus
            cornerRadius: parent.radius
        }

        Rectangle {
            property int diameter: control.checked || control.down ? 24 : 16
            width: diameter
            height: diameter
            radius: diameter / 2
            x: control.checked ? parent.width - diameter - 4 : 8 - (diameter - 16) / 2
            y: (parent.height - diameter) / 2
            color: control.checked ? Theme.scheme.onPrimary : Theme.scheme.outline

            Behavior on x { NumberAnimation { duration: 120 } }
            Behavior on diameter { NumberAnimation { duration: 120 } }
        }
    }
    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: Theme.bodyMedium
        color: Theme.text
        verticalAlignment: Text.AlignVCenter
    }
}
