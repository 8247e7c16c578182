import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A thin progress bar: a primary segment running along a faint track while `running`, or, with
// `indeterminate: false`, the track filled up to `value` (0 to 1). It keeps its height when
// stopped, so the layout below it does not jump.
T.ProgressBar {
    id: control

    property bool running: true

    indeterminate: true
    implicitWidth: 200
    implicitHeight: 4

    Accessible.role: Accessible.ProgressBar
    Accessible.name: "Bezig met laden"

    contentItem: Item {
        clip: true
        visible: control.running
        Rectangle {
            visible: !control.indeterminate
            width: parent.width * control.position
            height: parent.height
            radius: height / 2
            color: Theme.scheme.primary
        }
        Rectangle {
            id: bar
            visible: control.indeterminate
            width: parent.width * 0.35
            height: parent.height
            radius: height / 2
            color: Theme.scheme.primary
            XAnimator on x {
                from: -bar.width
                to: control.width
                duration: 1100
                loops: Animation.Infinite
                running: control.running && control.visible && control.indeterminate
            }
        }
    }
    background: Rectangle {
        visible: control.running
        radius: height / 2
        color: Theme.scheme.surfaceContainerHighest
    }
}
