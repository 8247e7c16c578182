import QtQuick
import Dazururare
import Dazururare.Controls

// Zalen's "Cijfers" tab: the last 14 days as a chart (median minutes from key returned to
// cleaning done and from cleaning done to setup done, per day, and the late setups as bars),
// with the same days as a table for a screen reader; below it the chosen period per room and
// per person. The tab makes its own view-model when it is first shown.
Item {
    id: tab

    readonly property CijfersModel model: cijfersModel

    CijfersModel {
        id: cijfersModel
    }

    LocationPageBody {
        anchors.fill: parent
        model: cijfersModel
        chipsInContent: true
        noLocationsSubtitle: "Maak een locatie aan via Instellingen om Zalen te gebruiken."

        Flickable {
            id: scroller
            objectName: "cijfersScroller"
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.height + 24
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            Column {
                id: column
                y: 12
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(scroller.width - 32, 720)
                spacing: 12

                LocationChips {
                    model: cijfersModel
                }

                CijfersCard {
                    title: "Laatste 14 dagen: mediaan in minuten"
                    width: parent.width

                    CijfersChart {
                        objectName: "cijfersChart"
                        width: parent.width
                        model: cijfersModel
                    }
                    CijfersTable {
                        objectName: "dayTable"
                        width: parent.width
                        name: "Per dag"
                        columns: ["Dag", "Schoon\u00admaken", "Zetten", "Te laat gezet"]
                        roles: ["label", "cleanText", "setupText", "late"]
                        model: cijfersModel.days
                    }
                }

                CijfersCard {
                    title: "Periode"
                    width: parent.width

                    Flow {
                        width: parent.width
                        spacing: 8
                        OutlinedButton {
                            objectName: "fromButton"
                            text: "Van " + cijfersModel.fromText
                            Accessible.name: "Begindatum " + cijfersModel.fromText + " kiezen"
                            onClicked: fromPicker.open()
                        }
                        OutlinedButton {
                            objectName: "toButton"
                            text: "Tot en met " + cijfersModel.toText
                            Accessible.name: "Einddatum " + cijfersModel.toText + " kiezen"
                            onClicked: toPicker.open()
                        }
                    }
                    Label {
                        objectName: "periodProblem"
                        width: parent.width
                        visible: text.length > 0
                        text: cijfersModel.periodProblem
                        color: Theme.dangerForeground
                    }
                    CijfersTable {
                        objectName: "roomTable"
                        width: parent.width
                        name: "Per zaal"
                        columns: ["Zaal", "Schoon\u00admaken", "Zetten", "Mediaan schoon\u00admaken",
                                  "Mediaan zetten", "Te laat gezet", "Niet klaar bij start",
                                  "Contro\u00adles", "Afge\u00adkeurd"]
                        roles: ["room", "cleanings", "setups", "cleanMedian", "setupMedian",
                                "lateSetups", "notReady", "inspections", "refused"]
                        model: cijfersModel.rooms
                        emptyText: "Geen schoonmaak of zetten in deze periode."
                    }
                    CijfersTable {
                        objectName: "personTable"
                        width: parent.width
                        name: "Per persoon"
                        columns: ["Naam", "Schoon\u00admaken", "Zetten", "Mediaan schoon\u00admaken",
                                  "Mediaan zetten"]
                        roles: ["name", "cleanings", "setups", "cleanMedian", "setupMedian"]
                        model: cijfersModel.people
                        emptyText: "Niemand heeft in deze periode iets klaar gezet."
                    }
                }
            }
        }
    }

    DatePicker {
        id: fromPicker
        objectName: "fromPicker"
        date: cijfersModel.fromDate
        firstDate: cijfersModel.firstDate
        lastDate: cijfersModel.lastDate
        onChosen: date => cijfersModel.pickFrom(date)
    }
    DatePicker {
        id: toPicker
        objectName: "toPicker"
        date: cijfersModel.toDate
        firstDate: cijfersModel.firstDate
        lastDate: cijfersModel.lastDate
        onChosen: date => cijfersModel.pickTo(date)
    }
}
