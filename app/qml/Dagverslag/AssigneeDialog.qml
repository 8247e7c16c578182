import QtQuick
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// "Toewijzen aan": "Niemand" and then every user, the current assignee marked. Choosing a row
// closes with that choice; "Annuleren" and Escape close without one, so that choosing nobody and
// cancelling stay apart.
Dialog {
    id: dialog

    /// [{ userId (null for nobody), name, marked }]
    property var choices: []
    signal chosen(var userId)

    objectName: "assigneeDialog"
    title: "Toewijzen aan"
    implicitWidth: 360 + 48

    ListView {
        id: list
        objectName: "assigneeList"
        width: parent.width
        height: Math.min(contentHeight, 360)
        clip: true
        model: dialog.choices
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        delegate: T.ItemDelegate {
            id: choice
            required property var modelData
            required property int index
            objectName: "assignee_" + index
            width: list.width
            implicitHeight: 44
            leftPadding: 12
            rightPadding: 12
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            text: modelData.name
            Accessible.role: Accessible.RadioButton
            Accessible.name: text
            Accessible.checkable: true
            Accessible.checked: modelData.marked
            Accessible.onPressAction: ButtonActions.click(choice)
            Keys.onReturnPressed: ButtonActions.click(choice)
            Keys.onEnterPressed: ButtonActions.click(choice)
            Keys.onSpacePressed: ButtonActions.click(choice)
            onClicked: {
                dialog.chosen(modelData.userId)
                dialog.accept()
            }
            background: Rectangle {
                radius: 8
                color: choice.modelData.marked ? Theme.scheme.secondaryContainer : "transparent"
                StateLayer {
                    color: Theme.text
                    hovered: choice.hovered
                    pressed: choice.down
                    focused: choice.visualFocus
                }
                FocusRing {
                    shown: choice.visualFocus
                    cornerRadius: parent.radius
                }
            }
            contentItem: Row {
                spacing: 12
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: choice.modelData.userId === undefined || choice.modelData.userId === null ? "person_off" : "person"
                    size: 20
                    color: Theme.mutedText
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: choice.text
                    font.pixelSize: 14
                    font.weight: choice.modelData.marked ? Font.DemiBold : Font.Normal
                }
            }
        }
    }

    actions: [
        TextButton {
            objectName: "assigneeCancel"
            text: "Annuleren"
            onClicked: dialog.reject()
        }
    ]
}
