import QtQuick
import Dazururare
import Dazururare.Controls

// One group of a quick-link list: its heading ("Overig" for the links without a group) and its
// links, which can be put in order within the group. `row` is the content of a link's row.
Column {
    id: section

    /// { label, heading, links } of the list model's groups.
    required property var group
    property Component row

    signal moved(string group, int from, int to)

    spacing: 4

    Label {
        objectName: "groupHeading_" + section.group.heading
        text: section.group.heading.toUpperCase()
        font.pixelSize: 12
        font.weight: Font.Bold
        font.letterSpacing: 1.2
        color: Theme.mutedText
        topPadding: 8
    }
    ReorderList {
        objectName: "groupLinks_" + section.group.heading
        width: section.width
        model: section.group.links
        delegate: section.row
        onMoved: (from, to) => section.moved(section.group.label, from, to)
    }
}
