import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A thin indeterminate progress bar: a primary segment running along a faint track while
// `running`. It keeps its height when stopped, so the layout below it does not jump.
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
            id: bar
            width: parent.width * 0.35
            height: parent.height
            radius: height / 2
            color: Theme.scheme.primary
            XAnimator on x {
                from: -bar.width
                to: control.width
                duration: 1100
                loops: Animation.Infinite
                running: control.running && control.visible
            }
        }
    }
    background: Rectangle {
        visible: control.running
        radius: height / 2
        color: Theme.scheme.surfaceContainerHighest
    }
}
