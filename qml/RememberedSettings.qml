import Qt.labs.settings 1.1
import QtQml 2.12

// Choices kept between runs, in a section of their own of the settings file
// that holds the identity: volume, mute, the open-files dialog's folder and
// the playback mode. Each stored value is checked by hand; one that is
// missing, empty or unusable gives way to the default.
QtObject {
    id: remembered

    property string fileName: ""
    // The media item and the dialog whose choices are kept.
    property var mediaPlayer: null
    property var fileDialog: null

    // An engine without an audio output may refuse volume and mute: a
    // stored choice it refused is applied again once output exists, unless
    // the user has chosen anew by then.
    property bool volumePending: false
    property bool mutedPending: false
    property int wantedVolume: 100
    property bool wantedMuted: false

    readonly property Settings store: Settings {
        category: "Player"
        fileName: remembered.fileName
    }

    function storedInteger(key, lowest, highest, fallback) {
        var text = String(remembered.store.value(key, "")).trim()
        if (!/^[0-9]+$/.test(text))
            return fallback
        var number = parseInt(text, 10)
        return number >= lowest && number <= highest ? number : fallback
    }

    function storedBoolean(key, fallback) {
        var text = String(remembered.store.value(key, "")).trim().toLowerCase()
        if (text === "true")
            return true
        if (text === "false")
            return false
        return fallback
    }

    function restore() {
        var storedVolume = remembered.storedInteger("volume", 0, 100, -1)
        remembered.wantedVolume = storedVolume >= 0 ? storedVolume : 100
        remembered.wantedMuted = remembered.storedBoolean("muted", false)
        remembered.mediaPlayer.volume = remembered.wantedVolume
        remembered.mediaPlayer.muted = remembered.wantedMuted
        remembered.volumePending = storedVolume >= 0
        remembered.mutedPending = remembered.wantedMuted && !remembered.mediaPlayer.muted
        remembered.mediaPlayer.playbackMode = remembered.storedInteger("playbackMode", 0, 2, 0)
        var folder = String(remembered.store.value("folder", ""))
        if (folder.indexOf("file:///") === 0 && remembered.fileDialog)
            remembered.fileDialog.folder = folder
    }

    function applyPending() {
        if (remembered.mutedPending && !remembered.mediaPlayer.muted)
            remembered.mediaPlayer.muted = true
    }

    function keepVolume() {
        if (remembered.volumePending) {
            // The first report of a new audio output, or a choice the user
            // made before any playback.
            remembered.volumePending = false
            if (remembered.mediaPlayer.playing && remembered.mediaPlayer.volume !== remembered.wantedVolume) {
                remembered.mediaPlayer.volume = remembered.wantedVolume
                remembered.applyPending()
                return
            }
        }
        remembered.applyPending()
        remembered.wantedVolume = remembered.mediaPlayer.volume
        remembered.store.setValue("volume", remembered.mediaPlayer.volume)
    }

    function keepMuted() {
        remembered.mutedPending = false
        remembered.wantedMuted = remembered.mediaPlayer.muted
        remembered.store.setValue("muted", remembered.mediaPlayer.muted)
    }

    Component.onCompleted: {
        if (!remembered.mediaPlayer)
            return
        remembered.restore()
        remembered.mediaPlayer.playingChanged.connect(remembered.applyPending)
        remembered.mediaPlayer.volumeChanged.connect(remembered.keepVolume)
        remembered.mediaPlayer.mutedChanged.connect(remembered.keepMuted)
        remembered.mediaPlayer.playbackModeChanged.connect(function() {
            remembered.store.setValue("playbackMode", Number(remembered.mediaPlayer.playbackMode))
        })
        if (remembered.fileDialog) {
            remembered.fileDialog.folderChanged.connect(function() {
                remembered.store.setValue("folder", String(remembered.fileDialog.folder))
            })
        }
    }
}
