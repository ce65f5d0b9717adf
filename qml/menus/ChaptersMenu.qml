import QtQuick 2.12
import QtQuick.Controls 2.12
import "../controllers"

// The chapters of the media, each by its name and start time, the one
// playing checked. Choosing one reports its position in the list.
FittedMenu {
    id: chaptersMenu

    // As the media item lists them: maps with "name" and "time".
    property var chapters: []
    property int currentChapter: -1
    // Turns milliseconds into the text shown beside each name.
    property var formatTime: function(ms) { return String(ms) }

    signal chapterChosen(int index)

    readonly property ChapterNaming naming: ChapterNaming {}

    function chapterText(index) {
        var chapter = chaptersMenu.chapters[index]
        return chaptersMenu.naming.name(chaptersMenu.chapters, index) + "  \u00b7  "
                + chaptersMenu.formatTime(chapter ? chapter.time : 0)
    }

    title: qsTr("Chapters")
    enabled: chaptersMenu.chapters.length > 0

    Instantiator {
        id: chaptersMenuEntries

        model: chaptersMenu.chapters.length
        delegate: Component {
            MenuItem {
                text: chaptersMenu.chapterText(index)
                icon.name: index === chaptersMenu.currentChapter ? "radio_button_checked" : "radio_button_unchecked"
                onTriggered: chaptersMenu.chapterChosen(index)
            }
        }
        onObjectAdded: chaptersMenu.insertEntry(chaptersMenuEntries, index, object)
        onObjectRemoved: chaptersMenu.removeItem(object)
    }
}
