import QtQml 2.12

// What a chapter is called wherever the window names one: its name as the
// media gives it, or its number for one the media left unnamed.
QtObject {
    // `chapters` as the media item lists them: maps with "name" and "time".
    function name(chapters, index) {
        var chapter = chapters[index]
        var name = chapter && chapter.name ? String(chapter.name).trim() : ""
        return name.length > 0 ? name : qsTr("Chapter %1").arg(index + 1)
    }
}
