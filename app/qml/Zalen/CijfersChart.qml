import QtQuick
import QtCharts
import Dazururare
import Dazururare.Controls

// The chart of the last 14 days: the median minutes of cleaning and of setting up per day as
// lines (a day without such a task has no point), the late setups as bars on their own axis.
// Its text alternative is the description below it and the "Per dag" table beside it.
Column {
    id: chart

    required property CijfersModel model

    spacing: 4

    ChartView {
        id: view
        width: chart.width
        height: 280
        antialiasing: true
        animationOptions: ChartView.NoAnimation
        backgroundColor: Theme.card
        plotAreaColor: "transparent"
        backgroundRoundness: 0
        margins { left: 0; right: 0; top: 0; bottom: 0 }
        legend.alignment: Qt.AlignBottom
        legend.labelColor: Theme.text
        legend.font: Theme.bodySmall

        Accessible.role: Accessible.Chart
        Accessible.name: "Grafiek van de laatste 14 dagen"
        Accessible.description: chart.model.chartDescription

        readonly property color cleanColor: Theme.dark ? "#FF6FC7C9" : Theme.brandTeal
        readonly property color setupColor: Theme.brandAmber
        readonly property color lateColor: Theme.dangerForeground
        readonly property color gridColor: Qt.rgba(Theme.mutedText.r, Theme.mutedText.g,
                                                   Theme.mutedText.b, 0.25)

        BarCategoryAxis {
            id: days
            labelsColor: Theme.mutedText
            labelsFont: Theme.labelSmall
            // A narrow window has no room for fourteen dates; the table below names each day.
            labelsVisible: view.width >= 560
            gridVisible: false
            lineVisible: false
        }
        ValueAxis {
            id: minutes
            min: 0
            max: chart.model.chartMaxMinutes
            tickCount: 4
            labelFormat: "%d min"
            labelsColor: Theme.mutedText
            labelsFont: Theme.labelSmall
            gridLineColor: view.gridColor
            lineVisible: false
        }
        ValueAxis {
            id: lateAxis
            min: 0
            max: chart.model.chartMaxLate
            tickCount: 4
            labelFormat: "%d"
            labelsColor: Theme.mutedText
            labelsFont: Theme.labelSmall
            gridVisible: false
            lineVisible: false
        }

        BarSeries {
            id: lateBars
            name: "Te laat gezet"
            axisX: days
            axisYRight: lateAxis
            barWidth: 0.5
            BarSet {
                id: lateSet
                label: "Te laat gezet"
                color: view.lateColor
                borderColor: view.lateColor
            }
        }
        LineSeries {
            id: cleanLine
            name: "Schoonmaken"
            axisX: days
            axisY: minutes
            color: view.cleanColor
            width: 2.5
            pointsVisible: true
        }
        LineSeries {
            id: setupLine
            name: "Zetten"
            axisX: days
            axisY: minutes
            color: view.setupColor
            width: 2.5
            pointsVisible: true
        }

        function fill() {
            const shown = chart.model.chartDays
            // The day of the month: the table below names each day in full.
            days.categories = shown.map(d => d.label.split(" ")[1].split("-")[0])
            cleanLine.clear()
            setupLine.clear()
            const late = []
            for (let i = 0; i < shown.length; ++i) {
                if (shown[i].clean !== undefined)
                    cleanLine.append(i, shown[i].clean)
                if (shown[i].setup !== undefined)
                    setupLine.append(i, shown[i].setup)
                late.push(shown[i].late)
            }
            lateSet.values = late
        }
        Component.onCompleted: fill()
        Connections {
            target: chart.model
            function onFiguresChanged() { view.fill() }
        }
    }

    Label {
        objectName: "chartDescription"
        width: chart.width
        text: chart.model.chartDescription
        color: Theme.mutedText
        font: Theme.bodySmall
    }
}
