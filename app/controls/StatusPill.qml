import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

// A small rounded pill with a status text in the colours of its tone: "ok", "warn", "danger"
// or "neutral"; or, given an accent, the accent at 15 % behind text in the accent. Read out as its
// text (or accessibleName, e.g. to say what a tap does), with accessibleDescription after it; a
// clickable pill is a button named so, reached with Tab. A toolTip shows on hover.
Item {
    id: control

    property string text
    property string tone: "neutral"
    property bool clickable: false
    property color accent: "transparent"
    property string accessibleName: text
    property string accessibleDescription
    property string toolTip
    signal clicked()

    readonly property bool accented: accent.a > 0
    readonly property color fill: accented ? Qt.rgba(accent.r, accent.g, accent.b, 0.15)
                                : tone === "ok" ? Theme.okBackground
                                : tone === "warn" ? Theme.warnBackground
                                : tone === "danger" ? Theme.dangerBackground
                                : Theme.neutralSurface
    readonly property color foreground: accented ? accent
                                      : tone === "ok" ? Theme.okForeground
                                      : tone === "warn" ? Theme.warnForeground
                                      : tone === "danger" ? Theme.dangerForeground
                                      : Theme.text

    implicitWidth: label.implicitWidth + 20
    implicitHeight: 24

    // A role set on a button gives way to the button's own, so the plain pill is read from here
    // and the clickable one from its button.
    Accessible.role: Accessible.StaticText
    Accessible.name: accessibleName
    Accessible.description: accessibleDescription
    Accessible.ignored: clickable

    HoverHandler {
        id: hover
    }
    ToolTip {
        text: control.toolTip
        visible: (hover.hovered || button.hovered) && control.toolTip !== ""
    }

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: control.fill
    }
    Text {
        id: label
        anchors.fill: parent
        leftPadding: 10
        rightPadding: 10
        text: control.text
        font.family: Theme.fontFamily
        font.pixelSize: 12
        font.weight: Font.DemiBold
        color: control.foreground
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    T.AbstractButton {
        id: button
        anchors.fill: parent
        visible: control.clickable
        text: control.text
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        onClicked: control.clicked()

        Accessible.name: control.accessibleName
        Accessible.description: control.accessibleDescription
        Accessible.onPressAction: ButtonActions.click(button)
        Accessible.onToggleAction: ButtonActions.click(button)
        Keys.onReturnPressed: ButtonActions.click(button)
        Keys.onEnterPressed: ButtonActions.click(button)

        background: Rectangle {
            radius: height / 2
            color: "transparent"
            StateLayer {
                color: control.foreground
                hovered: button.hovered
                pressed: button.down
                focused: button.visualFocus
            }
            FocusRing {
                shown: button.visualFocus
                cornerRadius: parent.radius
            }
        }
        HoverHandler {
            cursorShape: Qt.PointingHandCursor
        }
    }
}
