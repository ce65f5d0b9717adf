import QtQml 2.12

// Readable names of subtitle entries: a file found beside the video or
// added shows its language, its kinds and its name, an entry of the media
// itself what the engine calls it.
QtObject {
    // `code` is a language code, with a region or script after a hyphen
    // ("pt-BR"): the window's two languages in its own words, others as
    // their speakers write them.
    function languageName(code) {
        var parts = code.split("-")
        var name
        if (parts[0] === "id") {
            name = qsTr("Indonesian")
        } else if (parts[0] === "en") {
            name = qsTr("English")
        } else {
            var own = Qt.locale(parts[0]).nativeLanguageName
            name = own.length > 0 ? own : parts[0]
        }
        // A region Qt knows is named too: "Português (Brasil)".
        if (parts.length > 1 && parts[1].length !== 4) {
            var locale = Qt.locale(parts[0] + "_" + parts[1])
            if (locale.name === parts[0] + "_" + parts[1] && locale.nativeCountryName.length > 0)
                name += " (" + locale.nativeCountryName + ")"
        }
        return name
    }

    function kindName(kind) {
        if (kind === "sdh" || kind === "hi")
            return qsTr("hearing impaired")
        if (kind === "cc")
            return qsTr("closed captions")
        if (kind === "forced")
            return qsTr("forced")
        if (kind === "default")
            return qsTr("default")
        return kind
    }

    // `track` is the row of MediaPlayer.subtitleTracks (its get()) at the
    // same position as `engineName` in MediaPlayer.availableSubtitles.
    function name(track, engineName) {
        if (!track || !track.file)
            return engineName
        var fileName = track.file.replace(/^.*[\\\/]/, "")
        var parts = []
        if (track.language)
            parts.push(languageName(track.language))
        var kinds = track.kind ? track.kind.split(",") : []
        for (var i = 0; i < kinds.length; ++i) {
            var kind = kindName(kinds[i])
            if (parts.indexOf(kind) < 0)
                parts.push(kind)
        }
        if (parts.length === 0)
            return fileName
        var label = parts.join(", ")
        return label.charAt(0).toUpperCase() + label.slice(1) + " (" + fileName + ")"
    }
}
