pragma Singleton
import QtQml

// What a click does, for the ways of pressing a button without the pointer (Enter and Return,
// the accessible press and toggle actions): a checkable button changes state first, except an
// exclusive one that is already checked, then it reports the click. A check box takes the state
// its nextCheckState gives, as it does on a click by the pointer.
QtObject {
    function click(button) {
        if (!button.enabled)
            return
        if (button.checkable && !(button.autoExclusive && button.checked)) {
            const wasChecked = button.checked
            if (typeof button.nextCheckState === "function") {
                const next = button.nextCheckState()
                if (next !== button.checkState)
                    button.checkState = next
            } else {
                button.toggle()
            }
            if (button.checked !== wasChecked)
                button.toggled()
        }
        button.clicked()
    }
}
