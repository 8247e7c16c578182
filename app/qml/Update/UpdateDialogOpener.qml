import QtQuick

// Opens the update dialog for a dialog model and removes it once it is closed; closed() follows.
QtObject {
    id: opener

    /// An item of the window the dialog shows in.
    required property Item host

    signal closed()

    function open(model) {
        const dialog = dialogComponent.createObject(opener.host, { model: model })
        dialog.closed.connect(function () {
            dialog.destroy()
            opener.closed()
        })
        dialog.open()
    }

    property Component dialogComponent: Component {
        UpdateDialog {}
    }
}
