import QtQuick
import QtQuick.Shapes
import QtQuick.Templates as T
import Dazururare.Controls

// A circular progress indicator: a turning arc in the primary colour.
T.BusyIndicator {
    id: control

    property color color: Theme.scheme.primary

    Accessible.name: "Bezig met laden"

    implicitWidth: 40
    implicitHeight: 40

    contentItem: Shape {
        id: shape
        visible: control.running
        // Drawn smooth in a layer of its own, only while it turns.
        layer.enabled: control.running
        layer.samples: 4

        ShapePath {
            strokeColor: control.color
            strokeWidth: 4
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: shape.width / 2
                centerY: shape.height / 2
                radiusX: shape.width / 2 - 2
                radiusY: shape.height / 2 - 2
                startAngle: 0
                sweepAngle: 270
            }
        }
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1200
            loops: Animation.Infinite
            running: control.running && control.visible
        }
    }
}
