import QtQuick

// Makes a dialog from a component when it is asked for, not with the page: a page keeps no dialog
// it has not shown. The last dialog stays until the next one opens (and is destroyed then; the
// host takes the last one with it), so what it showed can still be read after it closed.
QtObject {
    id: opener

    /// What the dialogs belong to (a page, a tab, another dialog); they show in the window's
    /// overlay.
    required property QtObject host
    /// The dialog opened last, open or closed; null before the first.
    property QtObject current: null

    /// Opens a dialog made from `component` with these initial `properties`. Answers the dialog,
    /// or null when it could not be made.
    function show(component, properties) {
        if (opener.current) {
            // It goes only later, at the event loop: until then a look-up by name finds the new one.
            opener.current.objectName = ""
            opener.current.destroy()
        }
        opener.current = component.createObject(opener.host, properties || {})
        if (!opener.current)
            return null
        opener.current.open()
        return opener.current
    }
}
