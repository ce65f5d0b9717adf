import Qt.labs.platform 1.1
import Qt.labs.settings 1.1
import QtQml 2.12
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Korvo.Multimedia 1.0
import Korvo.Network 1.0
import "common"
import "controllers"
import "dialogs"
import "menus"
import "notices"
import "playlist"
import "surface"
import "toolbar"

// The window: the media item, the controls around it and what ties them
// together. The controls show what they are given and report what the user
// did; the window acts on the media item. The window, the media item and
// what acts on the first playback (the settings, resuming, the command line)
// are made first; the controls come right after, asynchronously, so that the
// picture does not wait for them.
ApplicationWindow {
    id: root

    readonly property int implicitWidth: 1024
    readonly property int implicitHeight: 640

    // The controls, each null until it is in place.
    readonly property TitleBar mediaPlayerTitleBar: titleBarLoader.item
    readonly property StartScreen mediaPlayerStartScreen: startScreenLoader.item
    readonly property PlayerToolBar mediaPlayerToolBar: toolBarLoader.item
    readonly property SnapshotNotice mediaPlayerSnapshotNotice: snapshotNoticeLoader.item
    readonly property LoopNotice mediaPlayerLoopNotice: loopNoticeLoader.item
    readonly property PlaylistDrawer mediaPlayerPlaylistDrawer: playlistDrawerLoader.item
    readonly property TitleBarMenu mediaPlayerTitleBarContextMenu: titleBarMenuLoader.item
    readonly property SubtitlesMenu mediaPlayerSubtitlesContextMenu: subtitlesMenuLoader.item
    readonly property SettingsMenu mediaPlayerSettingsContextMenu: settingsMenuLoader.item
    readonly property FileDialogs mediaPlayerFileDialogs: fileDialogsLoader.item
    readonly property UpdatePrompt updaterPopup: updatePromptLoader.item
    readonly property OpenLocationDialog mediaPlayerOpenLocationDialog: openLocationDialogLoader.item
    readonly property SavePlaylistDialog mediaPlayerSavePlaylistDialog: savePlaylistDialogLoader.item
    readonly property BufferingIndicator mediaPlayerBufferingIndicator: bufferingIndicatorLoader.item
    // Whether every control is in place.
    readonly property bool controlsReady: titleBarLoader.ready && fullScreenHintLoader.ready
                                          && startScreenLoader.ready && toolBarLoader.ready
                                          && snapshotNoticeLoader.ready && loopNoticeLoader.ready
                                          && playlistDrawerLoader.ready
                                          && titleBarMenuLoader.ready && subtitlesMenuLoader.ready
                                          && settingsMenuLoader.ready && fileDialogsLoader.ready
                                          && updatePromptLoader.ready
                                          && openLocationDialogLoader.ready && savePlaylistDialogLoader.ready
                                          && bufferingIndicatorLoader.ready

    // Parts of the controls by the names the window has always given them,
    // for whatever drives the window from outside.
    readonly property Item mediaPlayerSeekSlider: mediaPlayerToolBar ? mediaPlayerToolBar.seekBar.slider : null
    readonly property Item mediaPlayerSeekBarPreview: mediaPlayerToolBar ? mediaPlayerToolBar.seekBar.preview : null
    readonly property Item mediaPlayerPlayPauseButton: mediaPlayerToolBar ? mediaPlayerToolBar.playPauseButton : null
    readonly property Item mediaPlayerSubtitlesButton: mediaPlayerToolBar ? mediaPlayerToolBar.subtitlesButton : null
    readonly property Item mediaPlayerSettingsButton: mediaPlayerToolBar ? mediaPlayerToolBar.settingsButton : null
    readonly property Item mediaPlayerDropAreaButton: mediaPlayerStartScreen ? mediaPlayerStartScreen.dropButton : null
    readonly property Item mediaPlayerPlaylistView: mediaPlayerPlaylistDrawer ? mediaPlayerPlaylistDrawer.view : null
    readonly property QtObject mediaPlayerRecentFilesMenu: mediaPlayerTitleBarContextMenu
                                                           ? mediaPlayerTitleBarContextMenu.recentFilesMenu : null
    readonly property QtObject mediaPlayerAudioTracksContextMenu: mediaPlayerSettingsContextMenu
                                                                  ? mediaPlayerSettingsContextMenu.audioTracksMenu
                                                                  : null
    readonly property QtObject mediaPlayerSpeedMenu: mediaPlayerSettingsContextMenu
                                                     ? mediaPlayerSettingsContextMenu.speedMenu : null
    readonly property QtObject mediaPlayerVideoMenu: mediaPlayerSettingsContextMenu
                                                     ? mediaPlayerSettingsContextMenu.videoMenu : null
    readonly property QtObject mediaPlayerChaptersMenu: mediaPlayerSettingsContextMenu
                                                        ? mediaPlayerSettingsContextMenu.chaptersMenu : null
    readonly property QtObject mediaPlayerDeinterlacingMenu: mediaPlayerSettingsContextMenu
                                                             ? mediaPlayerSettingsContextMenu.deinterlacingMenu
                                                             : null
    readonly property QtObject mediaFinder: mediaPlayerFileDialogs ? mediaPlayerFileDialogs.mediaFinder : null
    readonly property QtObject mediaFinder2: mediaPlayerFileDialogs ? mediaPlayerFileDialogs.mediaFinder2 : null
    readonly property QtObject audioTrackFinder: mediaPlayerFileDialogs ? mediaPlayerFileDialogs.audioTrackFinder : null
    readonly property QtObject subtitlesFinder: mediaPlayerFileDialogs ? mediaPlayerFileDialogs.subtitlesFinder : null
    readonly property Item updaterPopupContent: updaterPopup ? updaterPopup.content : null
    readonly property Item updaterProgressBar: updaterPopup ? updaterPopup.progressBar : null

    function bringToFront() {
        root.show()
        root.raise()
        root.requestActivate()
        root.background.focus = true
    }

    // Appends every source (paths or file URLs) and returns the position of
    // the first: the playlist's length before the appends.
    function appendToPlaylist(sources) {
        var position = player.playlist.length
        for (var i = 0; i < sources.length; ++i)
            player.appendMedia(String(sources[i]))
        return position
    }

    // Opens every source, a folder as its media files, and plays the first
    // that joins.
    function openMedia(sources) {
        if (sources && sources.length > 0)
            root.addSources(sources, true)
        root.bringToFront()
    }

    // Folders among the sources stand for their media files, which are read
    // off the GUI thread; then every source joins at once, and with `play`
    // the first of them plays.
    function addSources(sources, play) {
        _m.folderReadings[mediaPlayerFolderReader.read(sources)] = play
    }

    // Subtitle files dropped while a video plays join that video, the last
    // of them selected; returns the other sources.
    function addDroppedSubtitles(sources) {
        var others = []
        for (var i = 0; i < sources.length; ++i) {
            var source = String(sources[i])
            if (player.hasVideo && player.isSubtitleFile(source))
                player.addSubtitles(source, true)
            else
                others.push(source)
        }
        return others
    }

    function takeSnapshot() {
        var path = player.takeSnapshot()
        if (path.length > 0 && mediaPlayerSnapshotNotice)
            mediaPlayerSnapshotNotice.show(path)
    }

    function toggleFullScreen() {
        var fullScreen = root.visibility === ApplicationWindow.FullScreen
        root[fullScreen ? "showNormal" : "showFullScreen"]()
        if (!fullScreen)
            ga.collect("player", "fullscreen", "click")
    }

    // What the tool bar's buttons do; the keys do the same.
    function togglePlayback() {
        if (player.source.length === 0)
            root.openMediaFinder()
        player[player.playing ? "pause" : "play"]()
    }

    function rewind() {
        player.time = player.time - 10000
        ga.collect("player", "rw", "click")
    }

    function fastForward() {
        player.time = player.time + 10000
        ga.collect("player", "ff", "click")
    }

    function playPrevious() {
        player.previous()
        ga.collect("player", "prev_file", "click")
    }

    function playNext() {
        player.next()
        ga.collect("player", "next_file", "click")
    }

    function toggleMute() {
        player.muted = !player.muted
    }

    // The aspect and zoom keys step through the video menu's lists, for
    // media with a picture, and a notice names what they chose.
    function stepVideoAspect() {
        if (!player.hasVideo || !mediaPlayerVideoMenu)
            return
        mediaPlayerVideoMenu.stepAspect()
        mediaPlayerOptionsNotice.showAspect(mediaPlayerVideoMenu.aspectName(player.videoAspect))
    }

    function stepVideoZoom() {
        if (!player.hasVideo || !mediaPlayerVideoMenu)
            return
        mediaPlayerVideoMenu.stepZoom()
        mediaPlayerOptionsNotice.showZoom(mediaPlayerVideoMenu.zoomName(player.videoZoom))
    }

    function openMediaFinder() {
        if (mediaPlayerFileDialogs)
            mediaPlayerFileDialogs.openMedia()
    }

    function openFolderFinder() {
        if (mediaPlayerFileDialogs)
            mediaPlayerFileDialogs.openFolder()
    }

    function openLocationFinder() {
        root.openPopup(mediaPlayerOpenLocationDialog)
    }

    // At start without files named, the playlist the window had when it
    // closed comes back, if the user wants it.
    function reopenLastPlaylist() {
        if (!settings.remembered.restoreLastPlaylist || commandLine.singleFile.length > 0
                || commandLine.sources.length > 0)
            return
        settings.lastPlaylist.restore(player, settings.remembered.resumePlayback ? settings.history : null)
    }

    // On the way out: the playlist is kept for the next start, or forgotten
    // when the user turned that off.
    function keepLastPlaylist() {
        if (settings.remembered.restoreLastPlaylist)
            settings.lastPlaylist.save(player)
        else if (settings.remembered.restoreLastPlaylistKnown && settings.lastPlaylist.isKept())
            settings.lastPlaylist.clear()
    }

    // Opens a popup unless it shows already.
    function openPopup(popup) {
        if (popup && !popup.visible)
            popup.open()
    }

    width: root.implicitWidth
    height: root.implicitHeight
    minimumWidth: 750
    minimumHeight: 500
    color: "#0B0B0B"
    locale: Qt.locale("id_ID")
    title: Qt.application.displayName
    visible: true
    // Above the other windows while the user wants it; full screen is the
    // window manager's either way.
    flags: settings.remembered.alwaysOnTop ? Qt.Window | Qt.WindowStaysOnTopHint : Qt.Window

    Material.theme: Material.Dark
    Material.accent: "#FFC107"

    // A file playing when the window closes is left where it is, and the
    // playlist kept.
    onClosing: {
        mediaPlayerResumeNotice.leave()
        root.keepLastPlaylist()
    }

    // Quitting without closing the window (a termination signal, the end of
    // the session) keeps it as well.
    Connections {
        target: Qt.application
        function onAboutToQuit() { root.keepLastPlaylist() }
    }

    background: Rectangle {
        anchors.fill: parent
        // Behind loaded media the player's fill covers every pixel: drawing
        // this as well would fill the whole window twice per picture.
        color: player.source.length > 0 ? "transparent" : root.color
        focus: true

        // A tool tip that closes on Esc claims the key while it shows, and
        // the pointer resting on a button would then keep Esc from leaving
        // full screen. Tool tips go when the pointer moves on.
        Component.onCompleted: ToolTip.toolTip.closePolicy = Popup.CloseOnPressOutsideParent
                                                             | Popup.CloseOnReleaseOutsideParent

        MouseArea {
            id: mediaPlayerBackgroundMouseArea

            property bool containsActiveMouse: false

            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
            propagateComposedEvents: false
            cursorShape: _m.keepCursorVisible ? Qt.ArrowCursor : Qt.BlankCursor

            // Over the picture: double-click for full screen, the wheel for
            // the volume, 5 per notch.
            property int wheelDelta: 0

            onDoubleClicked: root.toggleFullScreen()
            onWheel: {
                mediaPlayerBackgroundMouseArea.wheelDelta += wheel.angleDelta.y
                var notches = Math.trunc(mediaPlayerBackgroundMouseArea.wheelDelta / 120)
                if (notches === 0)
                    return
                mediaPlayerBackgroundMouseArea.wheelDelta -= notches * 120
                mediaPlayerShortcuts.changeVolume(notches * 5)
            }
        }

        Timer {
            id: mediaPlayerActivityTimer

            interval: 3000
            repeat: false
            running: false
            triggeredOnStart: false

            Component.onCompleted: {
                mediaPlayerBackgroundMouseArea.entered.connect(this.restart)
                mediaPlayerBackgroundMouseArea.clicked.connect(this.restart)
                mediaPlayerBackgroundMouseArea.doubleClicked.connect(this.restart)
                mediaPlayerBackgroundMouseArea.positionChanged.connect(this.restart)
                mediaPlayerBackgroundMouseArea.pressedChanged.connect(this.restart)
                mediaPlayerBackgroundMouseArea.exited.connect(this.restart)
            }
            onRunningChanged: {
                if (running)
                    mediaPlayerBackgroundMouseArea.containsActiveMouse = true
            }
            onTriggered: mediaPlayerBackgroundMouseArea.containsActiveMouse = false
        }

        // Keys go on to the window, so the shortcuts see every press.
        Keys.onPressed: event.accepted = false
    }

    MediaPlayer {
        id: player

        anchors.fill: parent
        fillColor: player.source.length > 0 ? "black" : "transparent"
        // Subtitles rise above the tool bar while it shows.
        subtitleMargin: _m.keepToolBarVisible ? toolBarLoader.height : 0
        //: The ISO 639-1 code of this translation's language: subtitle files in it are chosen first.
        subtitleLanguage: qsTr("en")

        onSourceChanged: {
            if (player.source.length > 0)
                ga.collect("player", "play", player.title)
        }
    }

    AudioCover {
        anchors.fill: parent
        mediaPlayer: player
    }

    // The bars sit in their loaders where they show; a hidden bar moves out
    // of the window by its own height.
    ControlLoader {
        id: titleBarLoader

        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        sourceComponent: TitleBar {
            anchors.top: parent.top
            anchors.topMargin: _m.keepTitleBarVisible ? 0 : -height
            anchors.left: parent.left
            anchors.right: parent.right
            title: player.title
            mediaLoaded: player.source.length > 0
            backgroundColor: root.color
            onMenuRequested: root.openPopup(mediaPlayerTitleBarContextMenu)
        }
    }

    // Below the title bar, or where it comes in.
    ControlLoader {
        id: fullScreenHintLoader

        anchors.top: titleBarLoader.bottom
        anchors.topMargin: _m.keepTitleBarVisible ? 8 : 8 - titleBarLoader.height
        anchors.horizontalCenter: parent.horizontalCenter
        sourceComponent: FullScreenHint {
            visible: {
                if (root.visibility !== ApplicationWindow.FullScreen)
                    return false
                if (player.source.length === 0)
                    return true
                return _m.keepTitleBarVisible
            }
        }
    }

    ControlLoader {
        id: startScreenLoader

        anchors.fill: parent
        sourceComponent: StartScreen {
            visible: player.source.length === 0
            dragActive: mediaPlayerDropArea.containsDrag
            recentFiles: settings.history.recentFiles
            missingFiles: settings.history.missingFiles
            bottomClearance: toolBarLoader.height
            onOpenRequested: root.openMediaFinder()
            onOpenFolderRequested: root.openFolderFinder()
            onOpenLocationRequested: root.openLocationFinder()
            onFileChosen: root.openMedia([path])
            // Each time it shows, the recent files are looked for.
            onVisibleChanged: {
                if (visible)
                    settings.history.checkRecentFiles()
            }
            Component.onCompleted: {
                if (visible)
                    settings.history.checkRecentFiles()
            }
        }
    }

    ControlLoader {
        id: toolBarLoader

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        sourceComponent: PlayerToolBar {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.bottomMargin: _m.keepToolBarVisible ? 0 : -height
            source: player.source
            hasVideo: player.hasVideo
            time: player.time
            duration: player.duration
            chapters: player.chapters
            loopStart: player.loopStart
            loopEnd: player.loopEnd
            playing: player.playing
            volume: player.volume
            muted: player.muted
            repeat: player.playbackMode === MediaPlayer.Repeat
            live: player.live
            fullScreen: root.visibility === ApplicationWindow.FullScreen
            subtitlesMenuOpen: _m.isOpen(mediaPlayerSubtitlesContextMenu)
            settingsMenuOpen: _m.isOpen(mediaPlayerSettingsContextMenu)
            backgroundColor: root.color
            formatTime: _m.convertMillisecondsToDigitalClock
            formatLength: _m.convertLengthToDigitalClock

            onSeekRequested: player.time = time
            onPlaylistRequested: root.openPopup(mediaPlayerPlaylistDrawer)
            onRepeatToggled: player.playbackMode = on ? MediaPlayer.Repeat : MediaPlayer.Loop
            onPreviousRequested: root.playPrevious()
            onRewindRequested: root.rewind()
            onPlayPauseRequested: root.togglePlayback()
            onFastForwardRequested: root.fastForward()
            onNextRequested: root.playNext()
            onMuteRequested: root.toggleMute()
            onVolumeMoved: {
                player.muted = false
                player.volume = volume
            }
            onSubtitlesMenuRequested: root.openPopup(mediaPlayerSubtitlesContextMenu)
            onSettingsMenuRequested: root.openPopup(mediaPlayerSettingsContextMenu)
            onFullScreenRequested: root.toggleFullScreen()
        }
    }

    SubtitleNaming {
        id: mediaPlayerSubtitleNaming
    }

    ControlLoader {
        id: snapshotNoticeLoader

        anchors.top: parent.top
        anchors.topMargin: 64
        anchors.horizontalCenter: parent.horizontalCenter
        sourceComponent: SnapshotNotice {}
    }

    ControlLoader {
        id: loopNoticeLoader

        anchors.top: parent.top
        anchors.topMargin: 64
        anchors.left: parent.left
        anchors.leftMargin: 16
        sourceComponent: LoopNotice {
            loopStart: player.loopStart
            loopEnd: player.loopEnd
            formatTime: _m.convertMillisecondsToDigitalClock
        }
    }

    // The notices that answer the playback are there for the first: above
    // the tool bar, or where it comes in.
    PlaybackNotice {
        id: mediaPlayerPlaybackNotice

        anchors.bottom: toolBarLoader.top
        anchors.bottomMargin: _m.keepToolBarVisible ? 8 : 8 - toolBarLoader.height
        anchors.horizontalCenter: parent.horizontalCenter

        Connections {
            target: player
            function onUnableToPlay(source) {
                mediaPlayerPlaybackNotice.show(source)
            }
        }
    }

    SoundOutputNotice {
        id: mediaPlayerSoundOutputNotice

        anchors.top: parent.top
        anchors.topMargin: 64
        anchors.horizontalCenter: parent.horizontalCenter

        Connections {
            target: player
            function onSoundOutputMissing() {
                mediaPlayerSoundOutputNotice.show()
            }
        }
    }

    ResumePlayback {
        id: mediaPlayerResumeNotice

        anchors.bottom: toolBarLoader.top
        anchors.bottomMargin: _m.keepToolBarVisible ? 8 : 8 - toolBarLoader.height
        anchors.left: parent.left
        anchors.leftMargin: 8
        mediaPlayer: player
        history: settings.history
        active: settings.remembered.resumePlayback
        formatTime: _m.convertMillisecondsToDigitalClock
    }

    PlaybackOptionsNotice {
        id: mediaPlayerOptionsNotice

        anchors.top: parent.top
        anchors.topMargin: 64
        anchors.right: parent.right
        anchors.rightMargin: 16
        mediaPlayer: player
    }

    RecentFilesRecorder {
        mediaPlayer: player
        history: settings.history
    }

    ControlLoader {
        id: playlistDrawerLoader

        sourceComponent: PlaylistDrawer {
            height: root.height
            // Read only while the drawer shows: each change of the playlist
            // makes the list anew, which a closed drawer need not pay for.
            entries: visible ? player.playlist : []
            currentIndex: visible ? player.currentIndex : -1
            shuffle: player.shuffle
            restoreLastPlaylist: settings.remembered.restoreLastPlaylist
            onEntryChosen: player.play(index)
            onEntryRemoved: player.removeMediaAt(index)
            onEntriesRemoved: player.removeMedia(indexes)
            onEntryMoved: player.moveMedia(from, to)
            onShuffleToggled: player.shuffle = on
            onRestoreLastPlaylistToggled: settings.remembered.restoreLastPlaylist = on
            onClearRequested: player.clearPlaylist()
            onSaveRequested: {
                if (mediaPlayerSavePlaylistDialog)
                    mediaPlayerSavePlaylistDialog.open()
            }
            onAddRequested: {
                if (mediaPlayerFileDialogs)
                    mediaPlayerFileDialogs.addToPlaylist()
            }
        }
    }

    // The menus open from the buttons they belong to.
    ControlLoader {
        id: titleBarMenuLoader

        sourceComponent: TitleBarMenu {
            parent: mediaPlayerTitleBar ? mediaPlayerTitleBar.menuButton : null
            maximumWidth: root.width - 16
            history: settings.history
            onOpenRequested: root.openMediaFinder()
            onOpenFolderRequested: root.openFolderFinder()
            onOpenLocationRequested: root.openLocationFinder()
            onFileChosen: root.openMedia([path])
            onCloseRequested: player.cleanup()
        }
    }

    ControlLoader {
        id: subtitlesMenuLoader

        sourceComponent: SubtitlesMenu {
            parent: mediaPlayerToolBar ? mediaPlayerToolBar.subtitlesButton : null
            maximumWidth: root.width - 16
            tracks: {
                var names = []
                for (var i = 0; i < player.availableSubtitles.length; ++i)
                    names.push(mediaPlayerSubtitleNaming.name(player.subtitleSources[i], player.availableSubtitles[i]))
                return names
            }
            currentTrack: player.subtitles
            canAdd: player.source.length > 0
            onTrackChosen: player.subtitles = index
            onAddRequested: {
                if (mediaPlayerFileDialogs)
                    mediaPlayerFileDialogs.addSubtitles()
            }
        }
    }

    ControlLoader {
        id: settingsMenuLoader

        sourceComponent: SettingsMenu {
            parent: mediaPlayerToolBar ? mediaPlayerToolBar.settingsButton : null
            maximumWidth: root.width - 16
            audioTracks: player.availableAudioTracks
            currentAudioTrack: player.audioTrack
            mediaLoaded: player.source.length > 0
            playbackRate: player.playbackRate
            hasVideo: player.hasVideo
            videoAspect: player.videoAspect
            videoZoom: player.videoZoom
            deinterlacing: player.deinterlacing
            chapters: player.chapters
            currentChapter: player.chapter
            loopStart: player.loopStart
            loopEnd: player.loopEnd
            canLoop: player.seekable && player.duration > 0
            resumePlayback: settings.remembered.resumePlayback
            alwaysOnTop: settings.remembered.alwaysOnTop
            version: Qt.application.version
            formatTime: _m.convertMillisecondsToDigitalClock
            onAudioTrackChosen: player.audioTrack = index
            onAddAudioTrackRequested: {
                if (mediaPlayerFileDialogs)
                    mediaPlayerFileDialogs.addAudioTrack()
            }
            onPlaybackRateChosen: player.playbackRate = rate
            onVideoAspectChosen: player.videoAspect = aspect
            onVideoZoomChosen: player.videoZoom = zoom
            onChapterChosen: player.chapter = index
            onLoopPointRequested: player.markLoopPoint()
            onDeinterlacingChosen: player.deinterlacing = mode
            onResumePlaybackToggled: settings.remembered.resumePlayback = on
            onAlwaysOnTopToggled: settings.remembered.alwaysOnTop = on
            onHelpRequested: Qt.openUrlExternally("@ORVELLA_HELPDESK_BASE_URL@/helpdesk/tickets/new?header=Help%20me")
            onFeedbackRequested: Qt.openUrlExternally("@ORVELLA_HELPDESK_BASE_URL@/helpdesk/tickets/new?header=My%20feedback")
        }
    }

    DropArea {
        id: mediaPlayerDropArea

        anchors.fill: parent
        keys: ["text/uri-list"]

        onDropped: {
            if (!drop.hasUrls)
                return
            if (drop.urls.length < 1)
                return
            var sources = root.addDroppedSubtitles(drop.urls)
            if (sources.length > 0)
                root.addSources(sources, true)
            root.bringToFront()
            drop.accept()
        }
    }

    ControlLoader {
        id: fileDialogsLoader

        sourceComponent: FileDialogs {
            subtitleNameFilters: player.subtitleNameFilters
            playlistNameFilters: player.playlistNameFilters
            mediaFileNameFilters: mediaPlayerFolderReader.nameFilters
            onMediaChosen: root.addSources(urls, true)
            onPlaylistFilesChosen: root.addSources(urls, false)
            onFolderChosen: root.addSources([url], true)
            onAudioTrackChosen: player.addAudioTrack(url)
            onSubtitlesChosen: player.addSubtitles(url)
        }
    }

    FolderReader {
        id: mediaPlayerFolderReader

        onFinished: {
            var play = _m.folderReadings[request]
            delete _m.folderReadings[request]
            var position = root.appendToPlaylist(sources)
            if (play && sources.length > 0)
                player.play(position)
        }
    }

    ControlLoader {
        id: openLocationDialogLoader

        anchors.fill: parent
        sourceComponent: OpenLocationDialog {
            locationOf: function(text) { return player.locationFromText(text) }
            onLocationChosen: root.openMedia([location])
        }
    }

    // It starts where the open dialog shows.
    ControlLoader {
        id: savePlaylistDialogLoader

        anchors.fill: parent
        sourceComponent: SavePlaylistDialog {
            id: savePlaylistDialog

            anchors.fill: parent
            folder: mediaFinder ? mediaFinder.folder : ""
            onSaveRequested: player.savePlaylist(path)

            Connections {
                target: player
                function onPlaylistSaveFailed(path, reason) {
                    savePlaylistDialog.showFailure(path, reason)
                }
            }
        }
    }

    // While an address connects or fills its buffer, over the picture.
    ControlLoader {
        id: bufferingIndicatorLoader

        anchors.centerIn: parent
        sourceComponent: BufferingIndicator {
            buffering: player.buffering
            progress: player.bufferingProgress
        }
    }

    // An open menu, the drawer or a prompt takes Esc first; two takers at
    // once would leave the key to chance.
    Shortcut {
        sequence: "Esc"
        autoRepeat: false
        enabled: root.visibility == ApplicationWindow.FullScreen && mediaPlayerShortcuts.enabled
        onActivated: root.toggleFullScreen()
    }

    PlayerShortcuts {
        id: mediaPlayerShortcuts

        mediaPlayer: player
        // Inside a menu, the drawer or a dialog the keys keep their meaning.
        enabled: !_m.isOpen(mediaPlayerTitleBarContextMenu) && !_m.isOpen(mediaPlayerSubtitlesContextMenu)
                 && !_m.isOpen(mediaPlayerSettingsContextMenu) && !_m.isOpen(mediaPlayerPlaylistDrawer)
                 && !_m.isOpen(updaterPopup) && !(mediaPlayerFileDialogs && mediaPlayerFileDialogs.showing)
                 && !_m.isOpen(mediaPlayerOpenLocationDialog)
                 && !(mediaPlayerSavePlaylistDialog && mediaPlayerSavePlaylistDialog.showing)

        onActivated: mediaPlayerActivityTimer.restart()
        onPlayPauseRequested: root.togglePlayback()
        onFullScreenRequested: root.toggleFullScreen()
        onMuteRequested: root.toggleMute()
        onRewindRequested: root.rewind()
        onFastForwardRequested: root.fastForward()
        onSnapshotRequested: root.takeSnapshot()
        onNextRequested: root.playNext()
        onPreviousRequested: root.playPrevious()
        onOpenRequested: root.openMediaFinder()
        onOpenLocationRequested: root.openLocationFinder()
        onQuitRequested: root.close()
        // The speeds are the speed menu's.
        onSlowerRequested: {
            if (mediaPlayerSpeedMenu)
                mediaPlayerSpeedMenu.step(-1)
        }
        onFasterRequested: {
            if (mediaPlayerSpeedMenu)
                mediaPlayerSpeedMenu.step(1)
        }
        onNormalSpeedRequested: {
            if (mediaPlayerSpeedMenu)
                mediaPlayerSpeedMenu.reset()
        }
        onSubtitleDelayRequested: mediaPlayerOptionsNotice.moveSubtitleDelay(steps)
        onAudioDelayRequested: mediaPlayerOptionsNotice.moveAudioDelay(steps)
        onNextChapterRequested: player.nextChapter()
        onPreviousChapterRequested: player.previousChapter()
        onLoopPointRequested: player.markLoopPoint()
        onFrameStepRequested: player.stepForward()
        onAspectStepRequested: root.stepVideoAspect()
        onZoomStepRequested: root.stepVideoZoom()
    }

    QtObject {
        id: settings

        // The location comes back as a file URL; decode it into a local path
        // rather than cutting the scheme off, which would keep percent-escapes
        // (a space or a non-ASCII letter in the user's folder) in the path.
        readonly property string fileName: {
            var location = String(StandardPaths.writableLocation(StandardPaths.GenericConfigLocation))
            var name = Qt.platform.os === "osx" ? "com.orvella.orvellaplayer.ini" : "Orvella/orvellaplayer.ini"
            var path = location
            if (path.indexOf("file://") === 0)
                path = path.substring(7)
            path = decodeURIComponent(path)
            if (Qt.platform.os === "windows" && /^\/[A-Za-z]:/.test(path))
                path = path.substring(1)
            return path + "/" + name
        }

        readonly property Settings user: Settings {
            property string uuid: ""
            property string uuid_created: ""
            property string uuid_updated: ""

            category: "User"
            fileName: settings.fileName

            Component.onCompleted: {
                if (settings.user.value("uuid", "").length < 1) {
                    settings.user.uuid = _m.generateUuid()
                    settings.user.uuid_created = Date.now()
                    settings.user.uuid_updated = Date.now()
                    settings.user.setValue("uuid", settings.user.uuid)
                    settings.user.setValue("uuid_created", settings.user.uuid_created)
                    settings.user.setValue("uuid_updated", settings.user.uuid_updated)
                    ga.clientId = settings.user.value("uuid", "")
                    ga.collect("behavior", "firstrun", "true")
                }
                ga.collect("behavior", "session_start", "true")
            }
        }

        // Recent files and where long files were left.
        readonly property MediaHistory history: MediaHistory {
            fileName: settings.fileName
        }

        readonly property RememberedSettings remembered: RememberedSettings {
            fileName: settings.fileName
            mediaPlayer: player
            fileDialog: mediaFinder
            // The window has started on its command line by now (its own
            // completion comes first); the stored choices are in.
            onRestoredChanged: {
                if (restored)
                    root.reopenLastPlaylist()
            }
        }

        // The playlist of the last run, beside the settings file.
        readonly property LastPlaylist lastPlaylist: LastPlaylist {
            fileName: settings.fileName
        }
    }

    // The release check goes out once the prompt that answers it is there.
    ControlLoader {
        id: updatePromptLoader

        anchors.fill: parent
        sourceComponent: UpdatePrompt {
            onDownloadRequested: updater.downloadUpdate()
            onDismissed: updater.cancelUpdate()
        }
        onLoaded: updater.checkForUpdates()
    }

    GoogleAnalytics {
        id: ga

        applicationName: "orvella_player"
        applicationVersion: Qt.application.version
        clientId: settings.user.uuid
        trackingId: "@ORVELLA_ANALYTICS_TRACKING_ID@"
    }

    SilentUpdater {
        id: updater

        onUpdateAvailable: updaterPopup.offer(currentVersion, newVersion)
        onUpdateDownloadProgress: updaterPopup.showProgress(bytesReceived, bytesTotal)
        onUpdateDownloaded: {
            updaterPopup.close()
            updater.update()
        }
        onUpdateFailed: updaterPopup.close()
    }

    QtObject {
        id: _m

        // Whether each reading of the folder reader plays what it brings.
        property var folderReadings: ({})

        readonly property bool keepCursorVisible: {
            if (root.visibility !== ApplicationWindow.FullScreen)
                return true
            return _m.keepToolBarVisible
        }

        readonly property bool keepTitleBarVisible: {
            if (player.source.length === 0)
                return false
            return _m.keepToolBarVisible
        }

        readonly property bool keepToolBarVisible: {
            if (!player.playing)
                return true
            // Read all six, so each is a dependency of the binding.
            var titleBarHovered = _m.isHovered(mediaPlayerTitleBar)
            var toolBarHovered = _m.isHovered(mediaPlayerToolBar)
            var titleBarMenuOpen = _m.isOpen(mediaPlayerTitleBarContextMenu)
            var subtitlesMenuOpen = _m.isOpen(mediaPlayerSubtitlesContextMenu)
            var settingsMenuOpen = _m.isOpen(mediaPlayerSettingsContextMenu)
            var playlistOpen = _m.isOpen(mediaPlayerPlaylistDrawer)
            if (titleBarHovered || toolBarHovered || titleBarMenuOpen
                    || subtitlesMenuOpen || settingsMenuOpen || playlistOpen)
                return true
            return mediaPlayerBackgroundMouseArea.containsActiveMouse
        }

        // A control that is not there yet is neither open nor hovered.
        function isOpen(popup) {
            return popup !== null && popup.visible
        }

        function isHovered(bar) {
            return bar !== null && bar.containsMouse
        }

        // A length, to the nearest second: the engine's lengths fall a few
        // milliseconds either side of the whole seconds a file was made with.
        // Running times stay truncated; the seek bar lets them reach it.
        function convertLengthToDigitalClock(ms) {
            return _m.convertMillisecondsToDigitalClock(Math.round(ms / 1000) * 1000)
        }

        function convertMillisecondsToDigitalClock(ms) {
            var hours = Math.floor(ms / 3600000)
            var minutes = Math.floor((ms % 3600000) / 60000)
            var seconds = Math.floor((ms % 60000) / 1000)
            if (hours < 10)
                hours = "0" + hours
            if (minutes < 10)
                minutes = "0" + minutes
            if (seconds < 10)
                seconds = "0" + seconds
            return hours + ":" + minutes + ":" + seconds
        }

        function generateUuid() {
            return "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".replace(/[xy]/g, function(c) {
                var r = Math.random() * 16 | 0
                var v = c === "x" ? r : (r & 3 | 8)
                return v.toString(16)
            })
        }
    }

    Component.onCompleted: {
        // One file, or "-f" and a file, plays it as it always has; any other
        // command line opens its files and locations in order (the reader is
        // the application's, shared with later starts).
        if (commandLine.singleFile.length > 0) {
            player.play(commandLine.singleFile)
        } else if (commandLine.sources.length > 0) {
            // It brings the window to the front as well.
            root.openMedia(commandLine.sources)
            return
        }
        root.bringToFront()
    }
}
