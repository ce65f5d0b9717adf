import QtQml 2.12

// Readable names of subtitle entries: a file found beside the video or
// added shows its language and its name, an entry of the media itself what
// the engine calls it.
QtObject {
    function languageName(code) {
        if (code === "id")
            return qsTr("Indonesian")
        if (code === "en")
            return qsTr("English")
        var name = Qt.locale(code).nativeLanguageName
        return name.length > 0 ? name.charAt(0).toUpperCase() + name.slice(1) : code
    }

    // `source` is the entry of MediaPlayer.subtitleSources at the same
    // position as `engineName` in MediaPlayer.availableSubtitles.
    function name(source, engineName) {
        if (!source || !source.fileName)
            return engineName
        if (source.language)
            return languageName(source.language) + " (" + source.fileName + ")"
        return source.fileName
    }
}
