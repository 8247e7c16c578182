import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import QtMultimedia
import Dazururare
import Dazururare.Controls

// The camera scanner: the live camera image under a heading, a button for the next camera and
// one that closes. The first code read closes the sheet with that code as its result; closing
// it otherwise leaves the result empty. The camera runs only while the sheet is shown. Without a
// usable camera the sheet says so where the image would be.
BottomSheet {
    id: sheet

    /// The code read, once the sheet closes with one.
    property string result

    objectName: "cameraScannerSheet"
    topPadding: 20

    CameraScanner {
        id: scanner
        active: sheet.visible
        videoOutput: view
        onDetected: text => {
            sheet.result = text
            sheet.close()
        }
    }

    Item {
        width: parent.width
        height: 420

        RowLayout {
            id: header
            width: parent.width
            spacing: 4

            Label {
                Layout.fillWidth: true
                text: "Richt op de barcode"
                font.family: Theme.fontFamily
                font.pixelSize: 16
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                wrapMode: Text.NoWrap
            }
            IconButton {
                objectName: "switchCamera"
                iconName: "cameraswitch"
                toolTip: "Andere camera (bv. losse USB-webcam)"
                onClicked: scanner.switchCamera()
            }
            IconButton {
                objectName: "closeScanner"
                iconName: "close"
                toolTip: "Sluiten"
                onClicked: sheet.close()
            }
        }

        Rectangle {
            id: viewArea
            anchors.top: header.bottom
            anchors.topMargin: 12
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            color: scanner.available ? "black" : Theme.scheme.surfaceContainerHighest
            clip: true

            VideoOutput {
                id: view
                anchors.fill: parent
                visible: scanner.available
                fillMode: VideoOutput.PreserveAspectCrop
            }

            Column {
                objectName: "cameraProblem"
                visible: !scanner.available
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                spacing: 12

                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: "no_photography"
                    size: 44
                    color: Theme.mutedText
                }
                Label {
                    width: parent.width
                    text: scanner.problem
                    color: Theme.mutedText
                    horizontalAlignment: Text.AlignHCenter
                }
            }

            // The bottom corners are rounded by covering them in the sheet's colour.
            Repeater {
                model: [false, true]
                delegate: Shape {
                    required property bool modelData
                    readonly property real r: 12
                    width: r
                    height: r
                    anchors.bottom: parent.bottom
                    x: modelData ? parent.width - r : 0
                    transform: Scale {
                        origin.x: 6
                        xScale: modelData ? -1 : 1
                    }
                    ShapePath {
                        strokeWidth: 0
                        strokeColor: "transparent"
                        fillColor: Theme.scheme.surfaceContainerLow
                        startX: 0
                        startY: 0
                        PathArc { x: 12; y: 12; radiusX: 12; radiusY: 12; direction: PathArc.Counterclockwise }
                        PathLine { x: 0; y: 12 }
                        PathLine { x: 0; y: 0 }
                    }
                }
            }
        }
    }
}
