import QtQuick
import Dazururare.Controls

// A hairline; vertical when vertical is set.
Rectangle {
    property bool vertical: false

    implicitWidth: vertical ? 1 : 0
    implicitHeight: vertical ? 0 : 1
    color: Theme.scheme.outlineVariant
}
