import QtQuick
import QtQuick.Templates as T
import Dazururare.Controls

T.MenuSeparator {
    implicitWidth: 112
    implicitHeight: 17
    contentItem: Rectangle {
        implicitHeight: 1
        color: Theme.scheme.outlineVariant
    }
}
