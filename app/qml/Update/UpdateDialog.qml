import QtQuick
import QtQuick.Templates as T
import Dazururare
import Dazururare.Controls

// "Nieuwe versie beschikbaar — <versie>": the release notes, and while installing the download's
// progress; a failure shows in red and gives the buttons back. A click outside closes it; a
// download under way then goes on unseen and still installs.
Dialog {
    id: dialog

    /// An UpdateDialogModel.
    required property var model

    objectName: "updateDialog"
    title: model.title
    implicitWidth: 420 + leftPadding + rightPadding
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    onClosed: model.markClosed()

    Label {
        objectName: "updateNotes"
        visible: dialog.model.notes !== ""
        width: parent.width
        text: dialog.model.notes
        wrapMode: Text.Wrap
    }
    Column {
        visible: dialog.model.installing
        width: parent.width
        spacing: 6
        LinearProgress {
            objectName: "updateProgress"
            width: parent.width
            indeterminate: !dialog.model.hasProgress
            value: dialog.model.progress
            Accessible.name: dialog.model.caption
        }
        Label {
            objectName: "updateCaption"
            width: parent.width
            text: dialog.model.caption
            wrapMode: Text.Wrap
            color: Theme.mutedText
            font.pointSize: 12.5 * 72 / 96
        }
    }
    Label {
        objectName: "updateError"
        visible: dialog.model.errorText !== ""
        width: parent.width
        text: dialog.model.errorText
        wrapMode: Text.Wrap
        color: Tones.readable("#B23B3B")
        font.pixelSize: 13
    }

    actions: [
        TextButton {
            objectName: "updateLater"
            text: "Later"
            enabled: !dialog.model.installing
            onClicked: dialog.close()
        },
        FilledButton {
            objectName: "updateNow"
            text: dialog.model.installText
            enabled: !dialog.model.installing
            onClicked: dialog.model.install()
        }
    ]
}
