import QtQml 2.12
import QtQuick.Window 2.12
import Korvo.Multimedia 1.0
import "PlaybackRates.js" as PlaybackRates

// Everything the user can ask of the player, each in one place: the keys,
// the buttons, the menus, the notices and the desktop's media controls all
// call these, so each road does the same and reports the same usage event.
// The controls only show state and ask; only this changes the media item.
QtObject {
    id: commands

    // The media item the commands act on.
    required property var mediaPlayer
    // The usage analytics client.
    required property var analytics
    // The window, for full screen and quitting.
    required property var window
    // The popups the open and playlist commands show; each null until it is
    // in place, and then the command does nothing.
    property var fileDialogs: null
    property var openLocationDialog: null
    property var playlistDrawer: null

    // The offered playback speeds; the speed keys step through them.
    readonly property var rates: PlaybackRates.rates
    // The aspect ratios and zooms the keys step through.
    readonly property VideoChoices videoChoices: VideoChoices {}
    // Milliseconds a delay step moves its delay by.
    readonly property int delayStep: 50
    // Milliseconds a rewind or fast-forward step moves the time by.
    readonly property int seekStep: 10000
    // A volume step, in percent.
    readonly property int volumeStep: 5

    // What came of a command, for the notices that tell of it.
    signal snapshotTaken(string path)
    signal aspectStepped(int aspect)
    signal zoomStepped(int zoom)
    signal subtitleDelayMoved(int delay)
    signal audioDelayMoved(int delay)

    // Playback. Without media, play asks for a file first.
    function play() {
        if (!commands.mediaPlayer.playing)
            commands.mediaPlayer.play()
    }

    function pause() {
        if (commands.mediaPlayer.playing)
            commands.mediaPlayer.pause()
    }

    function togglePlayback() {
        if (commands.mediaPlayer.source.length === 0)
            commands.openMediaFinder()
        commands.mediaPlayer[commands.mediaPlayer.playing ? "pause" : "play"]()
    }

    function stop() {
        commands.mediaPlayer.stop()
    }

    function playIndex(index) {
        commands.mediaPlayer.play(index)
    }

    function playNext() {
        commands.mediaPlayer.next()
        commands.analytics.collect("player", "next_file", "click")
    }

    function playPrevious() {
        commands.mediaPlayer.previous()
        commands.analytics.collect("player", "prev_file", "click")
    }

    function closeMedia() {
        commands.mediaPlayer.cleanup()
    }

    // Seeking.
    function seek(time) {
        commands.mediaPlayer.time = time
    }

    function rewind() {
        commands.mediaPlayer.time = commands.mediaPlayer.time - commands.seekStep
        commands.analytics.collect("player", "rw", "click")
    }

    function fastForward() {
        commands.mediaPlayer.time = commands.mediaPlayer.time + commands.seekStep
        commands.analytics.collect("player", "ff", "click")
    }

    function nextChapter() {
        commands.mediaPlayer.chapters.next()
    }

    function previousChapter() {
        commands.mediaPlayer.chapters.previous()
    }

    function chooseChapter(index) {
        commands.mediaPlayer.chapters.current = index
    }

    // The A-B loop's start, then its end, then off.
    function markLoopPoint() {
        commands.mediaPlayer.playback.loop.mark()
    }

    // The next picture, paused.
    function stepFrame() {
        commands.mediaPlayer.video.stepForward()
    }

    // Volume: a choice unmutes, as the slider does; within 0 to 100.
    function setVolume(volume) {
        commands.mediaPlayer.muted = false
        commands.mediaPlayer.volume = Math.max(0, Math.min(100, volume))
    }

    function changeVolume(steps) {
        commands.setVolume(commands.mediaPlayer.volume + steps * commands.volumeStep)
    }

    function toggleMute() {
        commands.mediaPlayer.muted = !commands.mediaPlayer.muted
    }

    // Speed.
    function setRate(rate) {
        commands.mediaPlayer.playback.rate = rate
    }

    // One step up (`direction` 1) or down (-1) the offered speeds from the
    // speed in force, which need not be one of them; at an end, no change.
    function stepRate(direction) {
        var current = commands.mediaPlayer.playback.rate
        var rates = commands.rates
        var next = current
        if (direction > 0) {
            for (var i = 0; i < rates.length; ++i) {
                if (rates[i] > current + 0.001) {
                    next = rates[i]
                    break
                }
            }
        } else {
            for (var j = rates.length - 1; j >= 0; --j) {
                if (rates[j] < current - 0.001) {
                    next = rates[j]
                    break
                }
            }
        }
        commands.setRate(next)
    }

    function slower() {
        commands.stepRate(-1)
    }

    function faster() {
        commands.stepRate(1)
    }

    function normalSpeed() {
        commands.setRate(1)
    }

    // Delays: `steps` of `delayStep` later (positive) or earlier (negative).
    function moveSubtitleDelay(steps) {
        commands.mediaPlayer.playback.subtitleDelay = commands.mediaPlayer.playback.subtitleDelay + steps * commands.delayStep
        commands.subtitleDelayMoved(commands.mediaPlayer.playback.subtitleDelay)
    }

    function moveAudioDelay(steps) {
        commands.mediaPlayer.playback.audioDelay = commands.mediaPlayer.playback.audioDelay + steps * commands.delayStep
        commands.audioDelayMoved(commands.mediaPlayer.playback.audioDelay)
    }

    // The picture.
    function setAspect(aspect) {
        commands.mediaPlayer.video.aspect = aspect
    }

    function setZoom(zoom) {
        commands.mediaPlayer.video.zoom = zoom
    }

    function setDeinterlacing(mode) {
        commands.mediaPlayer.video.deinterlacing = mode
    }

    // The aspect after the one in force, round the whole list; for media
    // with a picture.
    function stepAspect() {
        if (!commands.mediaPlayer.video.hasVideo)
            return
        commands.setAspect(commands.videoChoices.nextAspect(commands.mediaPlayer.video.aspect))
        commands.aspectStepped(commands.mediaPlayer.video.aspect)
    }

    // Fit and fill in turn; from any other zoom, fit.
    function stepZoom() {
        if (!commands.mediaPlayer.video.hasVideo)
            return
        commands.setZoom(commands.videoChoices.nextZoom(commands.mediaPlayer.video.zoom))
        commands.zoomStepped(commands.mediaPlayer.video.zoom)
    }

    function takeSnapshot() {
        var path = commands.mediaPlayer.video.takeSnapshot()
        if (path.length > 0)
            commands.snapshotTaken(path)
    }

    // The playlist.
    function removeEntry(index) {
        commands.mediaPlayer.removeMediaAt(index)
    }

    function removeEntries(indexes) {
        commands.mediaPlayer.removeMedia(indexes)
    }

    function moveEntry(from, to) {
        commands.mediaPlayer.moveMedia(from, to)
    }

    function clearPlaylist() {
        commands.mediaPlayer.clearPlaylist()
    }

    function savePlaylist(path) {
        commands.mediaPlayer.savePlaylist(path)
    }

    // Tracks.
    function addAudioTrack(url) {
        commands.mediaPlayer.addAudioTrack(url)
    }

    function addSubtitles(url) {
        commands.mediaPlayer.addSubtitles(url)
    }

    function chooseAudioTrack(index) {
        commands.mediaPlayer.audioTrack = index
    }

    function chooseSubtitles(index) {
        commands.mediaPlayer.subtitles = index
    }

    // Order.
    function setRepeat(on) {
        commands.mediaPlayer.playbackMode = on ? MediaPlayer.Repeat : MediaPlayer.Loop
    }

    function setPlaybackMode(mode) {
        commands.mediaPlayer.playbackMode = mode
    }

    function setShuffle(on) {
        commands.mediaPlayer.order.shuffle = on
    }

    // The window.
    function toggleFullScreen() {
        var fullScreen = commands.window.visibility === Window.FullScreen
        commands.window[fullScreen ? "showNormal" : "showFullScreen"]()
        if (!fullScreen)
            commands.analytics.collect("player", "fullscreen", "click")
    }

    function quit() {
        commands.window.close()
    }

    // What is opened.
    function openMediaFinder() {
        if (commands.fileDialogs)
            commands.fileDialogs.openMedia()
    }

    function openFolderFinder() {
        if (commands.fileDialogs)
            commands.fileDialogs.openFolder()
    }

    function openLocationFinder() {
        commands.openPopup(commands.openLocationDialog)
    }

    function showPlaylist() {
        commands.openPopup(commands.playlistDrawer)
    }

    // Opens a popup unless it shows already.
    function openPopup(popup) {
        if (popup && !popup.visible)
            popup.open()
    }
}
