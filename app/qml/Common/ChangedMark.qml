import QtQuick
import Dazururare.Controls

// "Gewijzigd" on a row or card an import changed and the user has not seen yet.
StatusPill {
    objectName: "changedMark"
    text: "Gewijzigd"
    tone: "warn"
}
