import QtQuick

// Opens a dialog made from a component for a draft the dialog takes as its required `draft`, so no
// dialog is ever shown, or even made, without one. Made on open, kept until the next open, as
// DialogOpener does.
DialogOpener {
    /// Opens `component` for `draft` with any further initial `properties`; no draft, no dialog
    /// (the page model found nothing to edit). Answers the dialog or null.
    function open(component, draft, properties) {
        if (!draft)
            return null
        return show(component, Object.assign({ draft: draft }, properties || {}))
    }
}
