import QtQuick 2.12
import QtQuick.Controls 2.12

// The chapters of the media, each by its name and start time, the one
// playing checked. Choosing one reports its position in the list.
Menu {
    id: chaptersMenu

    // As the media item lists them: maps with "name" and "time".
    property var chapters: []
    property int currentChapter: -1
    // Turns milliseconds into the text shown beside each name.
    property var formatTime: function(ms) { return String(ms) }

    signal chapterChosen(int index)

    // A chapter the media left unnamed is called by its number.
    function chapterName(index) {
        var chapter = chaptersMenu.chapters[index]
        var name = chapter && chapter.name ? String(chapter.name).trim() : ""
        return name.length > 0 ? name : qsTr("Chapter %1").arg(index + 1)
    }

    function chapterText(index) {
        var chapter = chaptersMenu.chapters[index]
        return chaptersMenu.chapterName(index) + "  \u00b7  " + chaptersMenu.formatTime(chapter ? chapter.time : 0)
    }

    title: qsTr("Chapters")
    enabled: chaptersMenu.chapters.length > 0

    Instantiator {
        model: chaptersMenu.chapters.length
        delegate: Component {
            MenuItem {
                text: chaptersMenu.chapterText(index)
                icon.name: index === chaptersMenu.currentChapter ? "radio_button_checked" : "radio_button_unchecked"
                onTriggered: chaptersMenu.chapterChosen(index)
            }
        }
        onObjectAdded: chaptersMenu.insertItem(index, object)
        onObjectRemoved: chaptersMenu.removeItem(object)
    }
}
