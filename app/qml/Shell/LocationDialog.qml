import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// "Locatie": one option per active location, the selected one checked. Choosing an option closes
// the dialog with it; dismissing it chooses nothing.
Dialog {
    id: dialog

    /// [{ id, name, checked }]
    property var options: []
    signal chosen(var id)

    title: "Locatie"
    padding: 8
    topPadding: 12
    bottomPadding: 16
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

    Repeater {
        model: dialog.options
        delegate: T.RadioDelegate {
            id: option
            required property var modelData
            objectName: "locationOption_" + modelData.name
            width: Math.max(implicitWidth, 240)
            implicitWidth: optionRow.implicitWidth + 48
            implicitHeight: 44
            hoverEnabled: true
            leftPadding: 24
            text: modelData.name
            focusPolicy: Qt.StrongFocus
            // To a screen reader a radio button, checked for the selected location.
            checked: modelData.checked
            indicator: null
            Accessible.name: text
            Accessible.onPressAction: ButtonActions.click(option)
            Keys.onReturnPressed: ButtonActions.click(option)
            Keys.onEnterPressed: ButtonActions.click(option)
            onClicked: {
                dialog.close()
                dialog.chosen(modelData.id)
            }
            contentItem: Row {
                id: optionRow
                spacing: 16
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: option.modelData.checked ? "radio_button_checked" : "radio_button_unchecked"
                    filled: true
                    size: 18
                    color: option.modelData.checked ? Theme.scheme.primary : "grey"
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: option.modelData.name
                    font: Theme.bodyLarge
                    color: Theme.text
                }
            }
            background: Rectangle {
                color: "transparent"
                StateLayer {
                    color: Theme.text
                    hovered: option.hovered
                    pressed: option.down
                    focused: option.visualFocus
                }
            }
        }
    }
}
