import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A Material 3 check box with its text: a square in the primary colour with a check mark when
// checked, an outline when not.
T.CheckBox {
    id: control

    implicitWidth: implicitIndicatorWidth + (text !== "" ? implicitContentWidth + spacing : 0)
    implicitHeight: Math.max(40, implicitContentHeight)
    spacing: 8
    hoverEnabled: true
    opacity: enabled ? 1 : 0.38
    focusPolicy: Qt.StrongFocus

    /// The state follows an answer (checked is bound to it): a click only asks for the other
    /// state, and the box shows what it is bound to until the answer changes that. It stays
    /// checkable, as Qt 6.4 reads a button as a check box to a screen reader only when it is.
    property bool followsAnswer: false

    nextCheckState: function() {
        if (followsAnswer)
            return checkState
        return checkState === Qt.Checked ? Qt.Unchecked : Qt.Checked
    }

    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: checked
    Accessible.name: text
    Accessible.onPressAction: ButtonActions.click(control)
    Accessible.onToggleAction: ButtonActions.click(control)
    Keys.onReturnPressed: ButtonActions.click(control)
    Keys.onEnterPressed: ButtonActions.click(control)

    indicator: Item {
        implicitWidth: 40
        implicitHeight: 40
        x: control.mirrored ? control.width - width : 0
        y: (control.height - height) / 2

        Rectangle {
            // The state layer around the box.
            anchors.fill: parent
            radius: width / 2
            color: "transparent"
            StateLayer {
                color: control.checked ? Theme.scheme.primary : Theme.text
                hovered: control.hovered
                pressed: control.down
                focused: control.visualFocus
            }
        }
        Rectangle {
            anchors.centerIn: parent
            width: 18
            height: 18
            radius: 2
            color: control.checked ? Theme.scheme.primary : "transparent"
            border.width: control.checked ? 0 : 2
            border.color: Theme.scheme.onSurfaceVariant

            Icon {
                anchors.centerIn: parent
                visible: control.checked
                name: "check"
                filled: true
                size: 16
                color: Theme.scheme.onPrimary
            }
            FocusRing {
                shown: control.visualFocus
                cornerRadius: parent.radius
            }
        }
    }
    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        font: Theme.bodyMedium
        color: Theme.text
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
    }
}
