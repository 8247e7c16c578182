pragma Singleton
import QtQuick
import Dazururare.Controls

// The state colours of the day screens (done green, to do amber, in progress teal) as text and
// accents: on the dark theme they are lightened, so that they stay readable on a dark card.
// Called from a binding, it follows the theme.
QtObject {
    function readable(tone) {
        return Theme.dark ? Qt.tint(tone, Qt.rgba(1, 1, 1, 0.5)) : tone
    }
}
