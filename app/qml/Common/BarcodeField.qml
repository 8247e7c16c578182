import QtQuick
import QtQuick.Layouts
import Dazururare
import Dazururare.Controls

// The one input for box barcodes, from a keyboard scanner or a camera. A keyboard scanner types
// the code and ends with Enter: the code goes out trimmed (a blank one is ignored), the field
// empties and keeps the focus for the next scan. The button beside it reads a code with the
// camera, which goes out the same way.
//
// A taker that needs a call per code sets busy while the call is under way: codes scanned in the
// meantime wait and come out in order once busy is cleared, none is lost.
RowLayout {
    id: field

    /// Shown in the empty field, and its accessible name.
    property string hint
    /// Whether the field takes the keyboard focus when it appears.
    property bool autofocus: false
    property alias busy: queue.busy
    /// Codes that wait for the taker.
    readonly property alias pending: queue.pending

    /// A code for the taker: trimmed, never empty.
    signal submitted(string code)

    /// Sends the text as a code (trimmed, blank ignored), then empties the field and gives it the
    /// focus.
    function submit(text) {
        if (!queue.submit(text))
            return
        input.clear()
        input.forceActiveFocus()
    }

    function openCameraScanner() {
        const sheet = scannerSheet.createObject(field)
        sheet.closed.connect(() => {
            const code = sheet.result
            sheet.destroy()
            input.forceActiveFocus()
            field.submit(code)
        })
        sheet.open()
    }

    spacing: 8

    ScanQueue {
        id: queue
        onNext: code => field.submitted(code)
    }

    TextField {
        id: input
        objectName: "barcodeInput"
        Layout.fillWidth: true
        implicitHeight: 40
        leftPadding: 12
        rightPadding: 12
        topPadding: 8
        bottomPadding: 8
        focus: field.autofocus
        selectByMouse: true
        Accessible.name: field.hint

        Component.onCompleted: {
            if (field.autofocus)
                forceActiveFocus()
        }
        // Enter and Return, whether the scanner's suffix or the user's.
        onAccepted: field.submit(text)

        Text {
            x: input.leftPadding
            width: input.width - input.leftPadding - input.rightPadding
            anchors.verticalCenter: parent.verticalCenter
            visible: input.text.length === 0 && input.preeditText.length === 0
            text: field.hint
            font: input.font
            color: input.placeholderTextColor
            elide: Text.ElideRight
        }
    }

    Rectangle {
        // A tonal icon button: the icon button on the secondary container colour.
        implicitWidth: 40
        implicitHeight: 40
        radius: 20
        color: Theme.scheme.secondaryContainer

        IconButton {
            objectName: "cameraButton"
            anchors.fill: parent
            iconName: "qr_code_scanner"
            foreground: Theme.scheme.onSecondaryContainer
            toolTip: "Scan met camera"
            onClicked: field.openCameraScanner()
        }
    }

    Component {
        id: scannerSheet
        CameraScannerSheet {}
    }
}
