import QtQuick
import Dazururare
import Dazururare.Controls

// "Barcode zoeken": a barcode field with the focus at once; the first code closes the dialog and
// goes out as `found`. Escape and "Annuleren" close without a code.
Dialog {
    id: dialog

    /// A look-up is under way: a code scanned meanwhile waits for it.
    property bool busy: false
    signal found(string code)

    objectName: "barcodeLookupDialog"
    title: "Barcode zoeken"
    implicitWidth: 360 + leftPadding + rightPadding

    Loader {
        // A new field each time, so it opens empty and takes the focus.
        width: parent.width
        active: dialog.visible
        sourceComponent: BarcodeField {
            objectName: "lookupBarcodeField"
            hint: "Barcode scannen of typen"
            autofocus: true
            busy: dialog.busy
            onSubmitted: code => {
                dialog.found(code)
                dialog.close()
            }
        }
    }

    actions: [
        TextButton {
            objectName: "barcodeLookupCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        }
    ]
}
