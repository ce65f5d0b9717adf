import Qt.labs.settings 1.1
import QtQml 2.12

// Choices kept between runs, in a section of their own of the settings file
// that holds the identity: volume, mute, the open-files dialog's folder,
// the playback mode, the deinterlacing, whether long files resume where
// they were left and whether the window stays above the others. Each stored
// value is checked by hand; one that is missing, empty or unusable gives way
// to the default. Shuffle, and whether the last playlist comes back at
// start, are kept the same way.
QtObject {
    id: remembered

    property string fileName: ""
    // The media item whose choices are kept.
    property var mediaPlayer: null
    // The folder the file dialogs show, the window's; empty until one is
    // known.
    property url folder: ""
    // Set once the stored choices are restored.
    property bool restored: false
    // On unless the user turned it off.
    property bool resumePlayback: true
    // Off unless the user turned it on.
    property bool restoreLastPlaylist: false
    // Whether that choice is known: read from the file, or made since. A
    // value that could not be read is no choice to forget the kept playlist
    // by.
    property bool restoreLastPlaylistKnown: false
    property bool alwaysOnTop: false

    // Given its file as soon as the file is known.
    readonly property Settings store: Settings {
        category: "Player"
    }

    function storedInteger(key, lowest, highest, fallback) {
        var text = String(remembered.store.value(key, "")).trim()
        if (!/^[0-9]+$/.test(text))
            return fallback
        var number = parseInt(text, 10)
        return number >= lowest && number <= highest ? number : fallback
    }

    // `fallback` for a value that is missing or unusable.
    function storedBoolean(key, fallback) {
        var text = String(remembered.store.value(key, "")).trim().toLowerCase()
        if (text === "true")
            return true
        if (text === "false")
            return false
        return fallback
    }

    function restore() {
        remembered.mediaPlayer.volume = remembered.storedInteger("volume", 0, 100, 100)
        remembered.mediaPlayer.muted = remembered.storedBoolean("muted", false)
        remembered.mediaPlayer.playbackMode = remembered.storedInteger("playbackMode", 0, 2, 0)
        // Automatic (1) unless off (0) or on (2).
        remembered.mediaPlayer.video.deinterlacing = remembered.storedInteger("deinterlacing", 0, 2, 1)
        remembered.resumePlayback = remembered.storedBoolean("resumePlayback", true)
        remembered.mediaPlayer.order.shuffle = remembered.storedBoolean("shuffle", false)
        var folder = String(remembered.store.value("folder", ""))
        if (folder.indexOf("file:///") === 0)
            remembered.folder = folder
        var lastPlaylist = remembered.storedBoolean("restoreLastPlaylist", null)
        remembered.restoreLastPlaylistKnown = lastPlaylist !== null
        remembered.restoreLastPlaylist = lastPlaylist === true
    }

    // The stacking is read while the window is still being made, not with
    // the rest once it is complete: the window is mapped with it, and a
    // window manager takes it from there.
    onFileNameChanged: {
        remembered.store.fileName = remembered.fileName
        remembered.alwaysOnTop = remembered.storedBoolean("alwaysOnTop", false)
    }
    // Each folder shown from the stored one on is kept.
    onFolderChanged: {
        if (remembered.restored)
            remembered.store.setValue("folder", String(remembered.folder))
    }

    onResumePlaybackChanged: remembered.store.setValue("resumePlayback", remembered.resumePlayback)
    onRestoreLastPlaylistChanged: {
        remembered.restoreLastPlaylistKnown = true
        remembered.store.setValue("restoreLastPlaylist", remembered.restoreLastPlaylist)
    }
    onAlwaysOnTopChanged: remembered.store.setValue("alwaysOnTop", remembered.alwaysOnTop)

    Component.onCompleted: {
        if (!remembered.mediaPlayer)
            return
        remembered.restore()
        // The item keeps a chosen volume and mute even while no sound plays,
        // so what it reports is what the next start should have.
        remembered.mediaPlayer.volumeChanged.connect(function() {
            remembered.store.setValue("volume", remembered.mediaPlayer.volume)
        })
        remembered.mediaPlayer.mutedChanged.connect(function() {
            remembered.store.setValue("muted", remembered.mediaPlayer.muted)
        })
        remembered.mediaPlayer.playbackModeChanged.connect(function() {
            remembered.store.setValue("playbackMode", Number(remembered.mediaPlayer.playbackMode))
        })
        remembered.mediaPlayer.order.shuffleChanged.connect(function() {
            remembered.store.setValue("shuffle", remembered.mediaPlayer.order.shuffle)
        })
        remembered.mediaPlayer.video.deinterlacingChanged.connect(function() {
            remembered.store.setValue("deinterlacing", Number(remembered.mediaPlayer.video.deinterlacing))
        })
        remembered.restored = true
    }
}
