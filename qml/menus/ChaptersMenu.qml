import QtQuick 2.12
import QtQuick.Controls 2.12
import "../controllers"

// The chapters of the media, each by its name and start time, the one
// playing checked. Choosing one reports its position in the list.
FittedMenu {
    id: chaptersMenu

    // The media item's chapter model: rows with "name" and "time".
    property var chapters: null
    property int currentChapter: -1
    // Turns milliseconds into the text shown beside each name.
    property var formatTime: function(ms) { return String(ms) }

    signal chapterChosen(int index)

    readonly property ChapterNaming naming: ChapterNaming {}

    function chapterText(name, time, index) {
        return chaptersMenu.naming.name(name, index) + "  \u00b7  " + chaptersMenu.formatTime(time)
    }

    title: qsTr("Chapters")
    enabled: chaptersMenuEntries.count > 0

    Instantiator {
        id: chaptersMenuEntries

        model: chaptersMenu.chapters
        delegate: Component {
            MenuItem {
                text: chaptersMenu.chapterText(model.name, model.time, index)
                icon.name: index === chaptersMenu.currentChapter ? "radio_button_checked" : "radio_button_unchecked"
                onTriggered: chaptersMenu.chapterChosen(index)
            }
        }
        onObjectAdded: chaptersMenu.insertEntry(chaptersMenuEntries, index, object)
        onObjectRemoved: chaptersMenu.removeItem(object)
    }
}
