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
// did; the window hands that to its commands (controllers/PlayerCommands),
// the one place that acts on the media item. The window, the media item and
// what acts on the first playback (the settings, resuming, the command line)
// are made first; the controls come right after, asynchronously, so that the
// picture does not wait for them.
ApplicationWindow {
    id: root

    readonly property int implicitWidth: 1024
    readonly property int implicitHeight: 640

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

    function bringToFront() {
        root.show()
        root.raise()
        root.requestActivate()
        root.background.focus = true
    }

    // Opens every source, a folder as its media files, and plays the first
    // that joins.
    function openMedia(sources) {
        if (sources && sources.length > 0)
            mediaPlayerIntake.add(sources, true)
        root.bringToFront()
    }

    // At start without files named, the playlist the window had when it
    // closed comes back, if the user wants it.
    function reopenLastPlaylist() {
        if (!settings.remembered.restoreLastPlaylist || commandLine.singleFile.length > 0
                || commandLine.sources.length > 0)
            return
        settings.lastPlaylist.restore(player, settings.remembered.resumePlayback ? settings.history : null)
    }

    // On the way out: a file playing is left where it is, and the playlist
    // kept for the next start, or forgotten when the user turned that off.
    function leave() {
        mediaPlayerResumeNotice.leave()
        if (settings.remembered.restoreLastPlaylist)
            settings.lastPlaylist.save(player)
        else if (settings.remembered.restoreLastPlaylistKnown && settings.lastPlaylist.isKept())
            settings.lastPlaylist.clear()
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

    // On the way out, closing the window or quitting without it (a
    // termination signal, the end of the session).
    onClosing: root.leave()

    Connections {
        target: Qt.application
        function onAboutToQuit() { root.leave() }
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

            onDoubleClicked: mediaPlayerCommands.toggleFullScreen()
            onWheel: {
                mediaPlayerBackgroundMouseArea.wheelDelta += wheel.angleDelta.y
                var notches = Math.trunc(mediaPlayerBackgroundMouseArea.wheelDelta / 120)
                if (notches === 0)
                    return
                mediaPlayerBackgroundMouseArea.wheelDelta -= notches * 120
                mediaPlayerCommands.changeVolume(notches)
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
        video.subtitleMargin: _m.keepToolBarVisible ? toolBarLoader.height : 0
        //: The ISO 639-1 code of this translation's language: subtitle files in it are chosen first.
        subtitleTracks.preferredLanguage: qsTr("en")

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
            onMenuRequested: _m.openMenu(titleBarMenuLoader.item, area)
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
            onOpenRequested: mediaPlayerCommands.openMediaFinder()
            onOpenFolderRequested: mediaPlayerCommands.openFolderFinder()
            onOpenLocationRequested: mediaPlayerCommands.openLocationFinder()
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
            hasVideo: player.video.hasVideo
            time: player.time
            duration: player.duration
            chapters: player.chapters.model
            loopStart: player.playback.loop.start
            loopEnd: player.playback.loop.end
            playing: player.playing
            volume: player.volume
            muted: player.muted
            repeat: player.playbackMode === MediaPlayer.Repeat
            live: player.playback.live
            fullScreen: root.visibility === ApplicationWindow.FullScreen
            subtitlesMenuOpen: _m.isOpen(subtitlesMenuLoader.item)
            settingsMenuOpen: _m.isOpen(settingsMenuLoader.item)
            backgroundColor: root.color
            formatTime: _m.convertMillisecondsToDigitalClock
            formatLength: _m.convertLengthToDigitalClock

            onSeekRequested: mediaPlayerCommands.seek(time)
            onPlaylistRequested: mediaPlayerCommands.showPlaylist()
            onRepeatToggled: mediaPlayerCommands.setRepeat(on)
            onPreviousRequested: mediaPlayerCommands.playPrevious()
            onRewindRequested: mediaPlayerCommands.rewind()
            onPlayPauseRequested: mediaPlayerCommands.togglePlayback()
            onFastForwardRequested: mediaPlayerCommands.fastForward()
            onNextRequested: mediaPlayerCommands.playNext()
            onMuteRequested: mediaPlayerCommands.toggleMute()
            onVolumeMoved: mediaPlayerCommands.setVolume(volume)
            onSubtitlesMenuRequested: _m.openMenu(subtitlesMenuLoader.item, area)
            onSettingsMenuRequested: _m.openMenu(settingsMenuLoader.item, area)
            onFullScreenRequested: mediaPlayerCommands.toggleFullScreen()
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
            loopStart: player.playback.loop.start
            loopEnd: player.playback.loop.end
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
        onSeekRequested: mediaPlayerCommands.seek(time)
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
            model: player.playlistModel
            currentIndex: player.playlistModel.currentIndex
            shuffle: player.order.shuffle
            restoreLastPlaylist: settings.remembered.restoreLastPlaylist
            onEntryChosen: mediaPlayerCommands.playIndex(index)
            onEntryRemoved: mediaPlayerCommands.removeEntry(index)
            onEntriesRemoved: mediaPlayerCommands.removeEntries(indexes)
            onEntryMoved: mediaPlayerCommands.moveEntry(from, to)
            onShuffleToggled: mediaPlayerCommands.setShuffle(on)
            onRestoreLastPlaylistToggled: settings.remembered.restoreLastPlaylist = on
            onClearRequested: mediaPlayerCommands.clearPlaylist()
            onSaveRequested: {
                if (savePlaylistDialogLoader.item)
                    savePlaylistDialogLoader.item.open()
            }
            onAddRequested: {
                if (fileDialogsLoader.item)
                    fileDialogsLoader.item.addToPlaylist()
            }
        }
    }

    // The menus open from the buttons they belong to, over everything.
    ControlLoader {
        id: titleBarMenuLoader

        sourceComponent: TitleBarMenu {
            parent: Overlay.overlay
            maximumWidth: root.width - 16
            history: settings.history
            onOpenRequested: mediaPlayerCommands.openMediaFinder()
            onOpenFolderRequested: mediaPlayerCommands.openFolderFinder()
            onOpenLocationRequested: mediaPlayerCommands.openLocationFinder()
            onFileChosen: root.openMedia([path])
            onCloseRequested: mediaPlayerCommands.closeMedia()
        }
    }

    ControlLoader {
        id: subtitlesMenuLoader

        sourceComponent: SubtitlesMenu {
            parent: Overlay.overlay
            maximumWidth: root.width - 16
            tracks: {
                var names = []
                for (var i = 0; i < player.availableSubtitles.length; ++i)
                    names.push(mediaPlayerSubtitleNaming.name(player.subtitleTracks.get(i), player.availableSubtitles[i]))
                return names
            }
            currentTrack: player.subtitles
            canAdd: player.source.length > 0
            onTrackChosen: mediaPlayerCommands.chooseSubtitles(index)
            onAddRequested: {
                if (fileDialogsLoader.item)
                    fileDialogsLoader.item.addSubtitles()
            }
        }
    }

    ControlLoader {
        id: settingsMenuLoader

        sourceComponent: SettingsMenu {
            parent: Overlay.overlay
            maximumWidth: root.width - 16
            audioTracks: player.availableAudioTracks
            currentAudioTrack: player.audioTrack
            mediaLoaded: player.source.length > 0
            playbackRate: player.playback.rate
            hasVideo: player.video.hasVideo
            videoAspect: player.video.aspect
            videoZoom: player.video.zoom
            deinterlacing: player.video.deinterlacing
            chapters: player.chapters.model
            currentChapter: player.chapters.current
            loopStart: player.playback.loop.start
            loopEnd: player.playback.loop.end
            canLoop: player.seekable && player.duration > 0
            resumePlayback: settings.remembered.resumePlayback
            alwaysOnTop: settings.remembered.alwaysOnTop
            version: Qt.application.version
            formatTime: _m.convertMillisecondsToDigitalClock
            onAudioTrackChosen: mediaPlayerCommands.chooseAudioTrack(index)
            onAddAudioTrackRequested: {
                if (fileDialogsLoader.item)
                    fileDialogsLoader.item.addAudioTrack()
            }
            onPlaybackRateChosen: mediaPlayerCommands.setRate(rate)
            onVideoAspectChosen: mediaPlayerCommands.setAspect(aspect)
            onVideoZoomChosen: mediaPlayerCommands.setZoom(zoom)
            onChapterChosen: mediaPlayerCommands.chooseChapter(index)
            onLoopPointRequested: mediaPlayerCommands.markLoopPoint()
            onDeinterlacingChosen: mediaPlayerCommands.setDeinterlacing(mode)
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
            var sources = mediaPlayerIntake.addDroppedSubtitles(drop.urls)
            if (sources.length > 0)
                mediaPlayerIntake.add(sources, true)
            root.bringToFront()
            drop.accept()
        }
    }

    ControlLoader {
        id: fileDialogsLoader

        sourceComponent: FileDialogs {
            subtitleNameFilters: player.subtitleTracks.nameFilters
            playlistNameFilters: player.playlistModel.nameFilters
            mediaFileNameFilters: mediaPlayerIntake.nameFilters
            folder: settings.remembered.folder
            onFolderShown: settings.remembered.folder = folder
            onMediaChosen: mediaPlayerIntake.add(urls, true)
            onPlaylistFilesChosen: mediaPlayerIntake.add(urls, false)
            onFolderChosen: mediaPlayerIntake.add([url], true)
            onAudioTrackChosen: mediaPlayerCommands.addAudioTrack(url)
            onSubtitlesChosen: mediaPlayerCommands.addSubtitles(url)
        }
    }

    MediaIntake {
        id: mediaPlayerIntake

        mediaPlayer: player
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
            folder: settings.remembered.folder
            onSaveRequested: mediaPlayerCommands.savePlaylist(path)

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
            buffering: player.playback.buffering
            progress: player.playback.bufferingProgress
        }
    }

    // An open menu, the drawer or a prompt takes Esc first; two takers at
    // once would leave the key to chance.
    Shortcut {
        sequence: "Esc"
        autoRepeat: false
        enabled: root.visibility == ApplicationWindow.FullScreen && mediaPlayerShortcuts.enabled
        onActivated: mediaPlayerCommands.toggleFullScreen()
    }

    PlayerShortcuts {
        id: mediaPlayerShortcuts

        commands: mediaPlayerCommands
        // Inside a menu, the drawer or a dialog the keys keep their meaning.
        enabled: !_m.isOpen(titleBarMenuLoader.item) && !_m.isOpen(subtitlesMenuLoader.item)
                 && !_m.isOpen(settingsMenuLoader.item) && !_m.isOpen(playlistDrawerLoader.item)
                 && !_m.isOpen(updatePromptLoader.item) && !(fileDialogsLoader.item && fileDialogsLoader.item.showing)
                 && !_m.isOpen(openLocationDialogLoader.item)
                 && !(savePlaylistDialogLoader.item && savePlaylistDialogLoader.item.showing)

        onActivated: mediaPlayerActivityTimer.restart()
    }

    PlayerCommands {
        id: mediaPlayerCommands

        objectName: "mediaPlayerCommands"
        mediaPlayer: player
        analytics: ga
        window: root
        fileDialogs: fileDialogsLoader.item
        openLocationDialog: openLocationDialogLoader.item
        playlistDrawer: playlistDrawerLoader.item

        onSnapshotTaken: {
            if (snapshotNoticeLoader.item)
                snapshotNoticeLoader.item.show(path)
        }
        onAspectStepped: mediaPlayerOptionsNotice.showAspect(aspect)
        onZoomStepped: mediaPlayerOptionsNotice.showZoom(zoom)
        onSubtitleDelayMoved: mediaPlayerOptionsNotice.showSubtitleDelay(delay)
        onAudioDelayMoved: mediaPlayerOptionsNotice.showAudioDelay(delay)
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

        onUpdateAvailable: updatePromptLoader.item.offer(currentVersion, newVersion)
        onUpdateDownloadProgress: updatePromptLoader.item.showProgress(bytesReceived, bytesTotal)
        onUpdateDownloaded: {
            updatePromptLoader.item.close()
            updater.update()
        }
        onUpdateFailed: updatePromptLoader.item.close()
    }

    QtObject {
        id: _m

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
            var titleBarHovered = _m.isHovered(titleBarLoader.item)
            var toolBarHovered = _m.isHovered(toolBarLoader.item)
            var titleBarMenuOpen = _m.isOpen(titleBarMenuLoader.item)
            var subtitlesMenuOpen = _m.isOpen(subtitlesMenuLoader.item)
            var settingsMenuOpen = _m.isOpen(settingsMenuLoader.item)
            var playlistOpen = _m.isOpen(playlistDrawerLoader.item)
            if (titleBarHovered || toolBarHovered || titleBarMenuOpen
                    || subtitlesMenuOpen || settingsMenuOpen || playlistOpen)
                return true
            return mediaPlayerBackgroundMouseArea.containsActiveMouse
        }

        // Opens `menu` from the button at `area`, in the window.
        function openMenu(menu, area) {
            if (!menu)
                return
            menu.anchorArea = area
            mediaPlayerCommands.openPopup(menu)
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
