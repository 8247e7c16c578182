import QtQuick
import Dazururare.Controls

// An icon that pops in when it appears: from 0.55 to full size in 320 ms, elastic.
Icon {
    id: icon

    scale: 0.55
    Component.onCompleted: pop.start()

    NumberAnimation on scale {
        id: pop
        running: false
        from: 0.55
        to: 1
        duration: 320
        easing.type: Easing.OutElastic
        easing.amplitude: 1
        easing.period: 0.4
    }
}
