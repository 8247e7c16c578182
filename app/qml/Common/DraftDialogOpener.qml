import QtQuick

// Opens a dialog made from a component for a draft the dialog takes as its required `draft`, so no
// dialog is ever shown, or even made, without one. A page makes its dialogs only when they are
// asked for. The last dialog stays until the next one opens (and is destroyed then; the host takes
// the last one with it), so what it showed can still be read after it closed.
QtObject {
    id: opener

    /// What the dialogs belong to (a page, a tab, another dialog); they show in the window's
    /// overlay.
    required property QtObject host
    /// The dialog opened last, open or closed; null before the first.
    property QtObject current: null

    /// Opens `component` for `draft` with any further initial `properties`; no draft, no dialog
    /// (the page model found nothing to edit). Answers the dialog or null.
    function open(component, draft, properties) {
        if (!draft)
            return null
        if (opener.current) {
            // It goes only later, at the event loop: until then a look-up by name finds the new one.
            opener.current.objectName = ""
            opener.current.destroy()
        }
        const initial = Object.assign({ draft: draft }, properties || {})
        opener.current = component.createObject(opener.host, initial)
        if (!opener.current)
            return null
        opener.current.open()
        return opener.current
    }
}
