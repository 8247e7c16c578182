import QtQuick
import QtQuick.Shapes
import Dazururare.Controls

// Pull to refresh for a list: put it around the page's ListView and name that as flickable.
// Pulling the list down past its top by threshold and letting go emits refresh() once; the
// indicator follows the pull, and spins at the top while refreshing is true (the page binds it
// to its load).
//
//   PullToRefresh {
//       anchors.fill: parent
//       flickable: list
//       refreshing: model.refreshing
//       onRefresh: model.reload()
//       ListView { id: list; anchors.fill: parent }
//   }
Item {
    id: control

    // The indicator comes down from above the list.
    clip: true

    property Flickable flickable
    property bool refreshing: false
    property real threshold: 72
    signal refresh()

    // How far the list is pulled past its top while a finger or the pointer holds it.
    readonly property real pull: flickable && flickable.dragging ? Math.max(0, -flickable.verticalOvershoot) : 0
    property real releasedPull: 0

    Connections {
        target: control.flickable
        function onVerticalOvershootChanged() {
            if (control.flickable.dragging)
                control.releasedPull = Math.max(0, -control.flickable.verticalOvershoot)
        }
        function onDraggingChanged() {
            if (control.flickable.dragging)
                return
            const pulledFarEnough = control.releasedPull >= control.threshold
            control.releasedPull = 0
            if (pulledFarEnough && !control.refreshing)
                control.refresh()
        }
    }

    Rectangle {
        id: indicator
        objectName: "refreshIndicator"
        readonly property real progress: Math.min(1, control.pull / control.threshold)

        z: 1
        width: 40
        height: 40
        radius: 20
        anchors.horizontalCenter: parent.horizontalCenter
        y: control.refreshing ? 16 : Math.min(control.pull, control.threshold) * 0.8 - height
        visible: control.refreshing || control.pull > 0
        color: Theme.scheme.surfaceContainerLow
        border.width: 1
        border.color: Theme.scheme.outlineVariant

        Behavior on y {
            enabled: !control.flickable || !control.flickable.dragging
            NumberAnimation { duration: 150 }
        }

        BusyIndicator {
            anchors.centerIn: parent
            width: 28
            height: 28
            running: control.refreshing
            visible: control.refreshing
        }
        Shape {
            // While pulling: an arc that grows towards the threshold.
            id: arc
            anchors.centerIn: parent
            width: 28
            height: 28
            visible: !control.refreshing
            opacity: indicator.progress < 1 ? 0.5 : 1
            rotation: indicator.progress * 180
            // Drawn smooth in a layer of its own, only while there is an arc to draw: a layer
            // costs its texture and render pass on every frame, also where clipped away.
            layer.enabled: indicator.progress > 0
            layer.samples: 4

            ShapePath {
                strokeColor: Theme.scheme.primary
                strokeWidth: 3
                fillColor: "transparent"
                capStyle: ShapePath.RoundCap
                PathAngleArc {
                    centerX: arc.width / 2
                    centerY: arc.height / 2
                    radiusX: arc.width / 2 - 2
                    radiusY: arc.height / 2 - 2
                    startAngle: -90
                    sweepAngle: 270 * indicator.progress
                }
            }
        }
    }
}
