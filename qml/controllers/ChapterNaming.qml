import QtQml 2.12

// What a chapter is called wherever the window names one: its name as the
// media gives it, or its number for one the media left unnamed.
QtObject {
    // The chapter at `index`, by the name the media gave it.
    function name(chapterName, index) {
        var name = chapterName ? String(chapterName).trim() : ""
        return name.length > 0 ? name : qsTr("Chapter %1").arg(index + 1)
    }
}
