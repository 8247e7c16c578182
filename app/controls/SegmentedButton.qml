import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A row of connected segments of which one is selected. segments: the labels; icons (optional):
// an icon name per segment, shown before its label while it is not selected (the selected one
// shows the check mark). Each segment is a button of its own: reached with Tab, chosen with
// Space, Enter or a click, and to a screen reader a radio button named by its label.
Item {
    id: control

    property var segments: []
    property var icons: []
    property int currentIndex: 0
    signal activated(int index)

    implicitWidth: row.implicitWidth
    implicitHeight: 40

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: "transparent"
        border.width: 1
        border.color: Theme.scheme.outline

        Row {
            id: row
            anchors.fill: parent

            Repeater {
                model: control.segments
                delegate: T.RadioButton {
                    id: segment
                    required property int index
                    required property string modelData
                    readonly property bool selected: index === control.currentIndex

                    objectName: "segment_" + modelData
                    width: Math.max(48, content.implicitWidth + 24)
                    height: row.height
                    text: modelData
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    // Exclusive among the segments: choosing the selected one again keeps it.
                    checkable: true
                    autoExclusive: true
                    checked: selected

                    Accessible.name: text
                    Accessible.onPressAction: ButtonActions.click(segment)
                    Accessible.onToggleAction: ButtonActions.click(segment)
                    Keys.onReturnPressed: ButtonActions.click(segment)
                    Keys.onEnterPressed: ButtonActions.click(segment)

                    onClicked: {
                        control.currentIndex = segment.index
                        control.activated(segment.index)
                    }

                    Rectangle {
                        visible: segment.selected
                        anchors.fill: parent
                        anchors.margins: 1
                        radius: segment.index === 0 || segment.index === control.segments.length - 1
                                ? height / 2 : 0
                        color: Theme.scheme.secondaryContainer

                        Rectangle {
                            // An end segment is round only on its outer side.
                            visible: parent.radius > 0 && control.segments.length > 1
                            x: segment.index === 0 ? parent.width / 2 : 0
                            width: parent.width / 2
                            height: parent.height
                            color: parent.color
                        }
                    }
                    StateLayer {
                        // Below the label, as in every button.
                        anchors.margins: 1
                        color: Theme.text
                        radius: 0
                        hovered: segment.hovered
                        pressed: segment.down
                        focused: segment.visualFocus
                    }
                    HoverHandler {
                        cursorShape: Qt.PointingHandCursor
                    }
                    Rectangle {
                        visible: segment.index > 0
                        width: 1
                        height: parent.height
                        color: Theme.scheme.outline
                    }
                    Row {
                        id: content
                        anchors.centerIn: parent
                        spacing: 8
                        Icon {
                            name: segment.selected ? "check" : (control.icons[segment.index] || "")
                            visible: name !== ""
                            size: 18
                            color: segment.selected ? Theme.scheme.onSecondaryContainer : Theme.text
                            anchors.verticalCenter: parent.verticalCenter
                        }
                        Text {
                            text: segment.modelData
                            font: Theme.labelLarge
                            color: segment.selected ? Theme.scheme.onSecondaryContainer : Theme.text
                            anchors.verticalCenter: parent.verticalCenter
                        }
                    }
                    FocusRing {
                        shown: segment.visualFocus
                        anchors.margins: -2
                    }
                }
            }
        }
    }
}
