import QtQuick
import Dazururare
import Dazururare.Controls

// "Zet-checklist — <naam>": the user's personal exception, which overrides role and location.
// A chip chosen here is marked at once and sent at once (also when the server refuses it, the
// dialog keeps the choice); "Sluiten" closes, there is nothing else to save.
Dialog {
    id: dialog

    property var userId
    property int currentIndex: 0
    signal chosen(var userId, int index)

    objectName: "userChecklistDialog"
    implicitWidth: 480

    Label {
        width: parent.width
        text: "Persoonlijke uitzondering, overschrijft rol en locatie."
    }
    TriStateChips {
        objectName: "userChecklist"
        width: parent.width
        labels: ["Rol/locatie-standaard", "Altijd verplicht", "Nooit verplicht"]
        currentIndex: dialog.currentIndex
        onChosen: index => {
            dialog.currentIndex = index
            dialog.chosen(dialog.userId, index)
        }
    }

    actions: [
        TextButton {
            objectName: "userChecklistClose"
            text: "Sluiten"
            onClicked: dialog.close()
        }
    ]
}
