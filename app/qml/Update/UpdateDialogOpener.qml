import QtQuick
import Dazururare

// Opens the update dialog for a dialog model; closed() follows its closing. The dialog stays until
// the next one opens or the host goes: one destroyed from its own closed() could be on its way
// out already (a window closing takes its popups along, and they close then).
DialogOpener {
    id: opener

    signal closed()

    function open(model) {
        const dialog = show(dialogComponent, { model: model })
        if (dialog)
            dialog.closed.connect(opener.closed)
    }

    property Component dialogComponent: Component {
        UpdateDialog {}
    }
}
