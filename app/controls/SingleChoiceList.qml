import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A list of which one row is chosen: each row a radio button with a title and an optional
// subtitle. Nothing is chosen at first (currentIndex -1). Choosing a row reports its index; the
// owner decides and sets currentIndex. Rows are reached with Tab and chosen with Space, Enter or
// a click; a screen reader meets radio buttons named by their titles. choices: [{ title,
// subtitle }].
Column {
    id: control

    property var choices: []
    property int currentIndex: -1
    signal chosen(int index)

    Repeater {
        model: control.choices
        delegate: T.RadioButton {
            id: row
            required property int index
            required property var modelData

            width: control.width
            implicitHeight: Math.max(48, texts.implicitHeight + topPadding + bottomPadding)
            topPadding: 8
            bottomPadding: 8
            text: modelData.title
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            checkable: true
            checked: index === control.currentIndex
            objectName: "choice_" + index

            Accessible.name: text
            Accessible.description: modelData.subtitle || ""
            Accessible.onPressAction: ButtonActions.click(row)
            Accessible.onToggleAction: ButtonActions.click(row)
            Keys.onReturnPressed: ButtonActions.click(row)
            Keys.onEnterPressed: ButtonActions.click(row)

            onClicked: {
                // A click toggles the row; the owner's index decides which one is marked.
                checked = Qt.binding(() => row.index === control.currentIndex)
                control.chosen(row.index)
            }

            background: Rectangle {
                radius: 8
                color: "transparent"
                StateLayer {
                    color: Theme.text
                    hovered: row.hovered
                    pressed: row.down
                    focused: row.visualFocus
                }
                FocusRing {
                    shown: row.visualFocus
                    cornerRadius: parent.radius
                }
            }
            indicator: Rectangle {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                radius: 10
                color: "transparent"
                border.width: 2
                border.color: row.checked ? Theme.scheme.primary : Theme.scheme.onSurfaceVariant

                Rectangle {
                    anchors.centerIn: parent
                    visible: row.checked
                    width: 10
                    height: 10
                    radius: 5
                    color: Theme.scheme.primary
                }
            }
            contentItem: Column {
                id: texts
                leftPadding: 44
                rightPadding: 12
                Text {
                    width: parent.width - parent.leftPadding - parent.rightPadding
                    text: row.modelData.title
                    font: Theme.bodyLarge
                    color: Theme.text
                    wrapMode: Text.Wrap
                }
                Text {
                    visible: text !== ""
                    width: parent.width - parent.leftPadding - parent.rightPadding
                    text: row.modelData.subtitle || ""
                    font: Theme.bodySmall
                    color: Theme.mutedText
                    elide: Text.ElideRight
                }
            }
        }
    }
}
