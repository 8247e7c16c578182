import QtQuick
import Dazururare
import Dazururare.Controls

// The faces every location-bound page shares, as its view-model's face says: a spinner while a
// visible load runs, "Kan … niet laden:" with "Opnieuw proberen" (or a pull-down) when it failed,
// the empty state without any location, and otherwise the location chips (from two locations on)
// above the page's own content, or inside it where the page places them; above all of it the
// offline banner while the content is the last load the server could give. Silent reloads show
// none of this: the content stays until new data is in.
Item {
    id: body

    required property LocationBoundModel model
    /// The empty state without any location.
    property string noLocationsIcon: "location_city"
    property string noLocationsTitle: "Nog geen locaties aangemaakt"
    property string noLocationsSubtitle
    /// The title alone as plain centred text, without icon or subtitle.
    property bool noLocationsPlain: false
    /// The page puts LocationChips in its own list (so they scroll with it and hide when the
    /// page says so) instead of above it.
    property bool chipsInContent: false
    default property alias content: contentArea.data

    readonly property bool showsContent: model.face === PageViewModel.Content

    BusyIndicator {
        objectName: "pageBusy"
        anchors.centerIn: parent
        visible: body.model.face === PageViewModel.Loading
        running: visible
    }

    // The failure, pulled down like the page's list, loads the page again.
    PullToRefresh {
        anchors.fill: parent
        visible: body.model.face === PageViewModel.Error
        flickable: errorScroller
        refreshing: body.model.loading
        onRefresh: body.model.reload()

        Flickable {
            id: errorScroller
            objectName: "pageErrorScroller"
            anchors.fill: parent
            contentWidth: width
            contentHeight: height
            flickableDirection: Flickable.VerticalFlick
            boundsBehavior: Flickable.DragOverBounds

            Column {
                objectName: "pageError"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 480)
                spacing: 16

                Label {
                    objectName: "pageErrorText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: body.model.errorText
                }
                FilledButton {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Opnieuw proberen"
                    onClicked: body.model.reload()
                }
            }
        }
    }

    EmptyState {
        objectName: "noLocations"
        anchors.fill: parent
        visible: body.model.face === PageViewModel.NoLocations && !body.noLocationsPlain
        icon: body.noLocationsIcon
        title: body.noLocationsTitle
        subtitle: body.noLocationsSubtitle
    }

    Label {
        objectName: "noLocationsText"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        horizontalAlignment: Text.AlignHCenter
        visible: body.model.face === PageViewModel.NoLocations && body.noLocationsPlain
        text: body.noLocationsTitle
    }

    // The server cannot be reached: the content is the last load, and says when it was made.
    Rectangle {
        id: offlineBanner
        objectName: "offlineBanner"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        height: visible ? offlineColumn.implicitHeight + 16 : 0
        visible: body.showsContent && body.model.offline
        color: Theme.scheme.secondaryContainer
        Accessible.role: Accessible.AlertMessage
        Accessible.name: body.model.offlineText + ". " + body.model.readOnlyText

        Column {
            id: offlineColumn
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.right: signInAgain.visible ? signInAgain.left : parent.right
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 2

            Label {
                id: offlineLabel
                objectName: "offlineText"
                width: parent.width
                color: Theme.scheme.onSecondaryContainer
                wrapMode: Text.Wrap
                text: body.model.offlineText
            }
            // Why the fields and the dialogs that create records cannot be used now.
            Label {
                objectName: "readOnlyText"
                width: parent.width
                visible: text !== ""
                color: Theme.scheme.onSecondaryContainer
                font.pixelSize: 12
                wrapMode: Text.Wrap
                text: body.model.readOnlyText
            }
        }
        TextButton {
            id: signInAgain
            objectName: "signInAgainButton"
            anchors.verticalCenter: parent.verticalCenter
            anchors.right: parent.right
            anchors.rightMargin: 16
            visible: body.model.signInNeeded
            text: "Opnieuw inloggen"
            Accessible.name: text
            onClicked: body.model.signInAgain()
        }
    }

    // Taps the server refused, waiting for the user's choice; another user's taps discarded.
    QueueBanner {
        id: queueBanner
        anchors.top: offlineBanner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
    }

    // Not made at all when the page places the chips itself: one row of chips per page.
    Loader {
        id: chips
        anchors.top: queueBanner.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 16
        active: !body.chipsInContent
        visible: active && body.showsContent && body.model.showLocationChips
        sourceComponent: LocationChips { model: body.model }
    }

    Item {
        id: contentArea
        objectName: "pageContent"
        anchors.top: chips.visible ? chips.bottom : queueBanner.bottom
        anchors.topMargin: chips.visible ? 8 : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        visible: body.showsContent
    }
}
