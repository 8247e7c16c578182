pragma Singleton
import QtQml

// What a click does, for the ways of pressing a button without the pointer (Enter and Return,
// the accessible press and toggle actions): a checkable button changes state first, except an
// exclusive one that is already checked, then it reports the click.
QtObject {
    function click(button) {
        if (!button.enabled)
            return
        if (button.checkable && !(button.autoExclusive && button.checked)) {
            button.toggle()
            button.toggled()
        }
        button.clicked()
    }
}
