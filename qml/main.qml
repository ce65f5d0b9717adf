import Qt.labs.platform 1.1
import Qt.labs.settings 1.1
import QtQml 2.12
import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Dialogs 1.3
import QtQuick.Layouts 1.12
import QtQuick.Shapes 1.12
import Korvo.Multimedia 1.0
import Korvo.Network 1.0

ApplicationWindow {
    id: root

    readonly property int implicitWidth: 1024
    readonly property int implicitHeight: 640

    function bringToFront() {
        root.show()
        root.raise()
        root.requestActivate()
        root.background.focus = true
    }

    // Appends every source (paths or file URLs) and plays the first that
    // joined: its position is the playlist's length before the appends.
    function openMedia(sources) {
        if (!sources || sources.length < 1) {
            root.bringToFront()
            return
        }
        var position = player.playlist.length
        for (var i = 0; i < sources.length; ++i)
            player.appendMedia(String(sources[i]))
        player.play(position)
        root.bringToFront()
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
        if (path.length > 0)
            mediaPlayerSnapshotNotice.show(path)
    }

    // Wide enough for the menu's widest entry in the current language (the
    // Indonesian texts run long), never wider than the window.
    function fittedMenuWidth(menu, minimum) {
        var widest = 0
        for (var i = 0; i < menu.count; ++i) {
            var entry = menu.itemAt(i)
            if (entry)
                widest = Math.max(widest, entry.implicitWidth)
        }
        var fitted = Math.max(minimum, Math.ceil(widest) + menu.leftPadding + menu.rightPadding)
        return Math.min(fitted, root.width - 16)
    }

    function toggleFullScreen() {
        var fullScreen = root.visibility === ApplicationWindow.FullScreen
        root[fullScreen ? "showNormal" : "showFullScreen"]()
        if (!fullScreen)
            ga.collect("player", "fullscreen", "click")
    }

    width: root.implicitWidth
    height: root.implicitHeight
    minimumWidth: 750
    minimumHeight: 500
    color: "#0B0B0B"
    locale: Qt.locale("id_ID")
    title: Qt.application.displayName
    visible: true

    Material.theme: Material.Dark
    Material.accent: "#FFC107"

    // A file playing when the window closes is left where it is.
    onClosing: mediaPlayerResumeNotice.leave()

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

    Frame {
        id: mediaPlayerTitleBar

        property bool containsMouse: false

        anchors.top: parent.top
        anchors.topMargin: _m.keepTitleBarVisible ? 0 : -mediaPlayerTitleBar.height
        anchors.left: parent.left
        anchors.right: parent.right

        topPadding: 0
        rightPadding: -4
        bottomPadding: 0
        leftPadding: 12
        topInset: 0
        rightInset: 0
        bottomInset: 0
        leftInset: 0

        background: Rectangle {
            anchors.fill: parent
            color: root.color
            opacity: player.source.length > 0 ? 0.5 : 0

            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                preventStealing: true
                onContainsMouseChanged: mediaPlayerTitleBar.containsMouse = containsMouse
            }
        }

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Label {
                Layout.fillWidth: true
                Layout.preferredHeight: font.pixelSize
                font.bold: true
                font.pixelSize: 16
                verticalAlignment: Label.AlignVCenter
                elide: Label.ElideMiddle
                text: player.source.length > 0 ? player.title : qsTr("Untitled")
            }

            RoundButton {
                icon.name: "more_vert"
                flat: true
                focusPolicy: Qt.NoFocus
                onClicked: {
                    if (!mediaPlayerTitleBarContextMenu.visible)
                        mediaPlayerTitleBarContextMenu.open()
                }

                Menu {
                    id: mediaPlayerTitleBarContextMenu

                    width: root.fittedMenuWidth(mediaPlayerTitleBarContextMenu, 224)
                    x: parent.width - mediaPlayerTitleBarContextMenu.width - 4
                    y: parent.height - 4

                    MenuItem {
                        text: qsTr("Open audio or video file...")
                        onClicked: {
                            if (!mediaFinder.visible)
                                mediaFinder.open()
                        }
                    }

                    RecentFilesMenu {
                        id: mediaPlayerRecentFilesMenu

                        width: root.fittedMenuWidth(mediaPlayerRecentFilesMenu, 224)
                        mediaPlayer: player
                        history: settings.history
                        onFileChosen: root.openMedia([path])
                    }

                    MenuItem {
                        text: qsTr("Close media file")
                        onClicked: player.cleanup()
                    }
                }
            }
        }
    }

    Frame {
        anchors.top: mediaPlayerTitleBar.bottom
        anchors.topMargin: 8
        anchors.horizontalCenter: mediaPlayerTitleBar.horizontalCenter
        visible: {
            if (root.visibility !== ApplicationWindow.FullScreen)
                return false
            if (player.source.length === 0)
                return true
            return _m.keepTitleBarVisible
        }

        Label {
            text: qsTr("Press %1 to exit full screen").arg("<b>Esc</b>")
        }
    }

    Label {
        anchors.bottom: mediaPlayerDropAreaButton.top
        anchors.bottomMargin: 16
        anchors.horizontalCenter: mediaPlayerDropAreaButton.horizontalCenter
        visible: mediaPlayerDropAreaButton.visible
        font.bold: true
        font.pixelSize: 64
        text: "<font color='#FFC107'>ORV</font><font color='#F0F0F0'>ELLA</font>"
    }

    RoundButton {
        id: mediaPlayerDropAreaButton

        anchors.centerIn: parent
        topInset: 0
        rightInset: 0
        bottomInset: 0
        leftInset: 0
        width: 320
        height: 160
        radius: 0
        visible: player.source.length === 0
        focusPolicy: Qt.NoFocus
        font.pixelSize: 16
        font.capitalization: Font.MixedCase
        display: RoundButton.TextUnderIcon
        icon.name: "vertical_align_bottom"
        icon.width: 96
        icon.height: 96
        text: qsTr("Drop audio or video file here...")

        Material.foreground: mediaPlayerDropArea.containsDrag ? root.Material.accent : root.Material.foreground

        onClicked: {
            if (!mediaFinder.visible)
                mediaFinder.open()
        }

        Shape {
            anchors.fill: parent
            asynchronous: true

            ShapePath {
                strokeWidth: 2
                strokeStyle: ShapePath.DashLine
                dashPattern: [4, 2]
                fillColor: "transparent"
                strokeColor: mediaPlayerDropAreaButton.Material.foreground
                startX: 0
                startY: 0

                PathLine { x: mediaPlayerDropAreaButton.width; y: 0 }
                PathLine { x: mediaPlayerDropAreaButton.width; y: mediaPlayerDropAreaButton.height }
                PathLine { x: 0; y: mediaPlayerDropAreaButton.height }
                PathLine { x: 0; y: 0 }
            }
        }
    }

    Button {
        anchors.top: mediaPlayerDropAreaButton.bottom
        anchors.topMargin: 16
        anchors.horizontalCenter: mediaPlayerDropAreaButton.horizontalCenter
        topInset: 0
        bottomInset: 0
        width: 320
        height: 48
        visible: mediaPlayerDropAreaButton.visible
        focusPolicy: Qt.NoFocus
        font.pixelSize: 16
        font.capitalization: Font.MixedCase
        icon.name: "add"
        text: qsTr("Open audio or video file...")

        Material.background: Material.accent
        Material.foreground: "white"

        onClicked: {
            if (!mediaFinder.visible)
                mediaFinder.open()
        }
    }

    Frame {
        id: mediaPlayerToolBar

        property bool containsMouse: false

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: _m.keepToolBarVisible ? 0 : -mediaPlayerToolBar.height

        padding: 4
        topPadding: 8
        bottomPadding: 8
        topInset: 0
        rightInset: 0
        bottomInset: 0
        leftInset: 0

        background: Rectangle {
            anchors.fill: parent
            color: root.color
            opacity: player.source.length > 0 ? 0.5 : 0

            MouseArea {
                anchors.fill: parent
                hoverEnabled: true
                preventStealing: true
                onContainsMouseChanged: mediaPlayerToolBar.containsMouse = containsMouse
            }
        }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            RowLayout {
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                spacing: 0
                visible: player.source.length > 0 && player.duration > 0

                Label {
                    text: _m.convertMillisecondsToDigitalClock(player.time)
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                }

                Label {
                    text: _m.convertMillisecondsToDigitalClock(player.duration)
                }
            }

            Slider {
                id: mediaPlayerSeekSlider

                Layout.fillWidth: true
                Layout.preferredHeight: 16
                from: 0
                to: Math.max(player.duration, 0)
                snapMode: Slider.NoSnap
                stepSize: 100
                value: Math.max(player.time, 0)
                enabled: player.duration > 1
                focusPolicy: Qt.NoFocus

                // Trailing-edge throttle: at most one seek per interval, always
                // to the latest position the user dragged to.
                Timer {
                    property real newValue: 0

                    interval: 100
                    repeat: false
                    running: false
                    triggeredOnStart: false

                    Component.onCompleted: {
                        var slider = mediaPlayerSeekSlider
                        var timer = this
                        slider.moved.connect(function() {
                            timer.running = true
                            timer.newValue = slider.value
                        })
                    }
                    onTriggered: player.time = newValue
                }

                SeekBarPreview {
                    id: mediaPlayerSeekBarPreview

                    anchors.fill: parent
                    slider: mediaPlayerSeekSlider
                    mediaPlayer: player
                    formatTime: _m.convertMillisecondsToDigitalClock
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: mediaPlayerPlayPauseButton.height

                RowLayout {
                    anchors.left: parent.left
                    anchors.leftMargin: -5
                    anchors.right: mediaPlayerPlayPauseButton.left
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: -10

                    RoundButton {
                        icon.name: "format_list_bulleted"
                        flat: true
                        focusPolicy: Qt.NoFocus
                        ToolTip.delay: 1000
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Show playlist")
                        onClicked: {
                            if (!mediaPlayerPlaylistDrawer.visible)
                                mediaPlayerPlaylistDrawer.open()
                        }
                    }

                    RoundButton {
                        icon.name: "cached"
                        checkable: true
                        focusPolicy: Qt.NoFocus
                        checked: player.playbackMode === MediaPlayer.Repeat
                        flat: !checked
                        ToolTip.delay: 1000
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Repeat")
                        // Only the user's click: a mode set elsewhere (the media
                        // controls' "None") must not be turned into another one.
                        onToggled: player.playbackMode = checked ? MediaPlayer.Repeat : MediaPlayer.Loop
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                    }

                    RoundButton {
                        id: mediaPlayerPreviousButton

                        icon.name: "skip_previous"
                        flat: true
                        focusPolicy: Qt.NoFocus
                        ToolTip.delay: 1000
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Play Previous")
                        onClicked: {
                            player.previous()
                            ga.collect("player", "prev_file", "click")
                        }
                    }

                    RoundButton {
                        id: mediaPlayerFastRewindButton

                        icon.name: "fast_rewind"
                        flat: true
                        focusPolicy: Qt.NoFocus
                        autoRepeat: true
                        autoRepeatDelay: 300
                        autoRepeatInterval: 100
                        ToolTip.delay: 1000
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Fast rewind")
                        onClicked: {
                            player.time = player.time - 10000
                            ga.collect("player", "rw", "click")
                        }
                    }
                }

                RoundButton {
                    id: mediaPlayerPlayPauseButton

                    anchors.centerIn: parent
                    padding: 0
                    topInset: 0
                    rightInset: 0
                    bottomInset: 0
                    leftInset: 0
                    icon.name: player.playing ? "pause" : "play_arrow"
                    focusPolicy: Qt.NoFocus
                    icon.width: 64
                    icon.height: 64
                    ToolTip.delay: 1000
                    ToolTip.visible: hovered
                    ToolTip.text: player.playing ? qsTr("Pause") : qsTr("Play")
                    onClicked: {
                        if (player.source.length === 0 && !mediaFinder.visible)
                            mediaFinder.open()
                        player[player.playing ? "pause" : "play"]()
                    }
                }

                RowLayout {
                    anchors.left: mediaPlayerPlayPauseButton.right
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: -10

                    RoundButton {
                        id: mediaPlayerFastForwardButton

                        icon.name: "fast_forward"
                        flat: true
                        focusPolicy: Qt.NoFocus
                        autoRepeat: true
                        autoRepeatDelay: 300
                        autoRepeatInterval: 100
                        ToolTip.delay: 1000
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Fast forward")
                        onClicked: {
                            player.time = player.time + 10000
                            ga.collect("player", "ff", "click")
                        }
                    }

                    RoundButton {
                        id: mediaPlayerNextButton

                        icon.name: "skip_next"
                        flat: true
                        focusPolicy: Qt.NoFocus
                        ToolTip.delay: 1000
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Play next")
                        onClicked: {
                            player.next()
                            ga.collect("player", "next_file", "click")
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 1
                    }

                    RoundButton {
                        id: mediaPlayerMuteButton

                        focusPolicy: Qt.NoFocus
                        icon.name: {
                            if (player.muted)
                                return "volume_off"
                            if (player.volume < 25)
                                return "volume_mute"
                            if (player.volume < 75)
                                return "volume_down"
                            return "volume_up"
                        }
                        flat: true
                        ToolTip.delay: 1000
                        ToolTip.visible: hovered
                        ToolTip.text: player.muted ? qsTr("Unmute") : qsTr("Mute")
                        onClicked: player.muted = !player.muted
                    }

                    Slider {
                        Layout.preferredWidth: 120
                        Layout.preferredHeight: 16
                        from: 0
                        to: 100
                        stepSize: 1
                        value: player.muted ? 0 : player.volume
                        focusPolicy: Qt.NoFocus

                        Material.accent: Material.foreground

                        onMoved: {
                            player.muted = false
                            player.volume = value
                        }

                        RowLayout {
                            anchors.bottom: parent.top
                            anchors.left: parent.left
                            anchors.leftMargin: 5
                            anchors.right: parent.right
                            anchors.rightMargin: -10
                            spacing: 0
                            opacity: 0.6

                            Label {
                                text: qsTr("Volume:")
                            }

                            Label {
                                text: (player.muted ? 0 : player.volume) + "%"
                            }
                        }
                    }

                    Item {
                        Layout.preferredWidth: 18
                        Layout.preferredHeight: 1
                    }

                    RoundButton {
                        id: mediaPlayerSubtitlesButton

                        icon.name: "subtitles"
                        icon.width: 32
                        icon.height: 32
                        flat: true
                        focusPolicy: Qt.NoFocus
                        padding: 4
                        topInset: 0
                        rightInset: 0
                        bottomInset: 0
                        leftInset: 0
                        ToolTip.delay: 1000
                        ToolTip.visible: hovered && !mediaPlayerSubtitlesContextMenu.visible
                        ToolTip.text: qsTr("Subtitles")
                        onClicked: {
                            if (!mediaPlayerSubtitlesContextMenu.visible)
                                mediaPlayerSubtitlesContextMenu.open()
                        }
                    }

                    RoundButton {
                        id: mediaPlayerSettingsButton

                        icon.name: "settings"
                        flat: true
                        focusPolicy: Qt.NoFocus
                        ToolTip.delay: 1000
                        ToolTip.visible: hovered && !mediaPlayerSettingsContextMenu.visible
                        ToolTip.text: qsTr("Settings")
                        onClicked: {
                            if (!mediaPlayerSettingsContextMenu.visible)
                                mediaPlayerSettingsContextMenu.open()
                        }
                    }

                    RoundButton {
                        icon.name: root.visibility === ApplicationWindow.FullScreen ? "fullscreen_exit" : "fullscreen"
                        icon.width: 30
                        icon.height: 30
                        flat: true
                        focusPolicy: Qt.NoFocus
                        padding: 0
                        topInset: 0
                        rightInset: 0
                        bottomInset: 0
                        leftInset: 0
                        ToolTip.delay: 1000
                        ToolTip.visible: hovered
                        ToolTip.text: root.visibility === ApplicationWindow.FullScreen ? qsTr("Exit full screen") : qsTr("Full screen")
                        onClicked: root.toggleFullScreen()
                    }
                }
            }
        }
    }

    SubtitleNaming {
        id: mediaPlayerSubtitleNaming
    }

    SnapshotNotice {
        id: mediaPlayerSnapshotNotice

        anchors.top: parent.top
        anchors.topMargin: 64
        anchors.horizontalCenter: parent.horizontalCenter
    }

    PlaybackNotice {
        id: mediaPlayerPlaybackNotice

        anchors.bottom: mediaPlayerToolBar.top
        anchors.bottomMargin: 8
        anchors.horizontalCenter: parent.horizontalCenter

        Connections {
            target: player
            function onUnableToPlay(source) {
                mediaPlayerPlaybackNotice.show(source)
            }
        }
    }

    ResumePlayback {
        id: mediaPlayerResumeNotice

        anchors.bottom: mediaPlayerToolBar.top
        anchors.bottomMargin: 8
        anchors.left: parent.left
        anchors.leftMargin: 8
        mediaPlayer: player
        history: settings.history
        active: settings.remembered.resumePlayback
    }

    PlaybackOptionsNotice {
        id: mediaPlayerOptionsNotice

        anchors.top: parent.top
        anchors.topMargin: 64
        anchors.right: parent.right
        anchors.rightMargin: 16
        mediaPlayer: player
    }

    Drawer {
        id: mediaPlayerPlaylistDrawer

        width: 400
        height: root.height

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 8
            spacing: 4

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 2
                Layout.rightMargin: -6
                spacing: 0

                Label {
                    Layout.fillWidth: true
                    Layout.preferredHeight: font.pixelSize
                    font.bold: true
                    font.pixelSize: 16
                    verticalAlignment: Label.AlignVCenter
                    text: qsTr("Playlist")
                }

                RoundButton {
                    icon.name: "close"
                    flat: true
                    padding: 0
                    topInset: 0
                    rightInset: 0
                    bottomInset: 0
                    leftInset: 0
                    onClicked: mediaPlayerPlaylistDrawer.close()
                }
            }

            ListView {
                id: mediaPlayerPlaylistView

                Layout.fillWidth: true
                Layout.fillHeight: true
                orientation: ListView.Vertical
                // Read while the drawer shows: each change of the playlist
                // makes the view anew, which a closed drawer need not pay for.
                model: mediaPlayerPlaylistDrawer.visible ? player.playlist : []
                cacheBuffer: mediaPlayerPlaylistView.height
                clip: true

                delegate: ItemDelegate {
                    id: playlistEntry

                    width: parent ? parent.width : 0
                    height: 24

                    onClicked: {
                        player.play(index)
                        mediaPlayerPlaylistDrawer.close()
                    }

                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 4
                        anchors.rightMargin: 4
                        spacing: 2

                        Item {
                            Layout.preferredWidth: 32
                            Layout.fillHeight: true
                            opacity: 0.5

                            Label {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.verticalCenterOffset: 2
                                font.pixelSize: 14
                                text: index + 1
                            }
                        }

                        Item {
                            Layout.fillWidth: true
                            Layout.preferredHeight: playlistEntry.font.pixelSize

                            Label {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                anchors.verticalCenterOffset: 2
                                font.pixelSize: 14
                                elide: Label.ElideMiddle
                                text: modelData
                            }
                        }

                        RoundButton {
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 16
                            Layout.topMargin: 2
                            icon.name: "close"
                            flat: true
                            padding: 0
                            topInset: 0
                            rightInset: 0
                            bottomInset: 0
                            leftInset: 0
                            visible: playlistEntry.hovered
                            onClicked: player.removeMediaAt(index)
                        }
                    }

                    Rectangle {
                        anchors.top: parent.top
                        anchors.left: parent.left
                        anchors.leftMargin: 4
                        anchors.right: parent.right
                        height: 1
                        opacity: 0.25
                        color: "grey"
                    }
                }

                Label {
                    anchors.centerIn: parent
                    visible: mediaPlayerPlaylistView.count < 1
                    font.bold: true
                    font.pixelSize: 16
                    color: "grey"
                    text: qsTr("Playlist is empty")
                }
            }

            Button {
                Layout.fillWidth: true
                Layout.preferredHeight: 48
                padding: 0
                topInset: 0
                rightInset: 0
                bottomInset: 0
                leftInset: 0
                icon.name: "add"
                font.capitalization: Font.MixedCase
                text: qsTr("Add audio or video file to playlist...")

                Material.background: Material.accent
                Material.foreground: "white"

                onClicked: {
                    if (!mediaFinder2.visible)
                        mediaFinder2.open()
                }
            }
        }
    }

    Menu {
        id: mediaPlayerSubtitlesContextMenu

        parent: mediaPlayerSubtitlesButton
        x: parent.width - mediaPlayerSubtitlesContextMenu.width
        y: -mediaPlayerSubtitlesContextMenu.height - 2
        width: root.fittedMenuWidth(mediaPlayerSubtitlesContextMenu, 200)
        spacing: 0

        Instantiator {
            model: player.availableSubtitles
            delegate: Component {
                MenuItem {
                    text: mediaPlayerSubtitleNaming.name(player.subtitleSources[index], modelData)
                    icon.name: index === player.subtitles ? "radio_button_checked" : "radio_button_unchecked"
                    onClicked: player.subtitles = index
                }
            }
            onObjectAdded: mediaPlayerSubtitlesContextMenu.insertItem(index, object)
        }

        MenuItem {
            text: qsTr("No subtitles available")
            enabled: false
            visible: player.availableSubtitles.length === 0
            height: visible ? 32 : 0
        }

        MenuSeparator {
            leftPadding: 4
            rightPadding: 4
        }

        MenuItem {
            text: qsTr("Add subtitles...")
            icon.name: "add"
            enabled: player.source.length > 0
            onClicked: {
                if (!subtitlesFinder.visible)
                    subtitlesFinder.open()
            }
        }
    }

    Menu {
        id: mediaPlayerSettingsContextMenu

        parent: mediaPlayerSettingsButton
        x: parent.width - mediaPlayerSettingsContextMenu.width
        y: -mediaPlayerSettingsContextMenu.height + 4
        width: root.fittedMenuWidth(mediaPlayerSettingsContextMenu, 256)

        delegate: MenuItem {
            id: settingsMenuEntry

            leftPadding: 56
            arrow: null
            indicator: Item {
                width: 24
                height: 24
                anchors.left: parent.left
                anchors.leftMargin: 16
                anchors.verticalCenter: parent.verticalCenter
                enabled: settingsMenuEntry.enabled

                Canvas {
                    width: 24
                    height: 24
                    onEnabledChanged: requestPaint()
                    onPaint: {
                        var context = getContext("2d")
                        context.reset()
                        context.lineCap = "round"
                        context.lineJoin = "round"
                        context.lineWidth = 2
                        context.strokeStyle = enabled ? Material.foreground : Material.hintTextColor
                        context.moveTo(16, 4)
                        context.lineTo(8, 12)
                        context.lineTo(16, 20)
                        context.stroke()
                    }
                }
            }
        }

        Menu {
            id: mediaPlayerAudioTracksContextMenu

            title: qsTr("Audio Tracks")
            width: root.fittedMenuWidth(mediaPlayerAudioTracksContextMenu, mediaPlayerSettingsContextMenu.width)

            Instantiator {
                model: player.availableAudioTracks
                delegate: Component {
                    MenuItem {
                        text: modelData
                        icon.name: index === player.audioTrack ? "radio_button_checked" : "radio_button_unchecked"
                        onClicked: player.audioTrack = index
                    }
                }
                onObjectAdded: mediaPlayerAudioTracksContextMenu.insertItem(index, object)
            }

            MenuItem {
                text: qsTr("No audio tracks available")
                enabled: false
                visible: player.availableAudioTracks.length === 0
                height: visible ? 32 : 0
            }

            MenuSeparator {
                leftPadding: 4
                rightPadding: 4
            }

            MenuItem {
                text: qsTr("Add audio track...")
                icon.name: "add"
                enabled: player.source.length > 0
                onClicked: {
                    if (!audioTrackFinder.visible)
                        audioTrackFinder.open()
                }
            }
        }

        PlaybackSpeedMenu {
            id: mediaPlayerSpeedMenu

            width: root.fittedMenuWidth(mediaPlayerSpeedMenu, mediaPlayerSettingsContextMenu.width)
            mediaPlayer: player
        }

        MenuItem {
            checkable: true
            checked: settings.remembered.resumePlayback
            text: qsTr("Resume where I left off")
            onToggled: settings.remembered.resumePlayback = checked
        }

        MenuSeparator {
            leftPadding: 4
            rightPadding: 4
        }

        MenuItem {
            text: qsTr("Help")
            icon.name: "help_outline"
            onClicked: Qt.openUrlExternally("@ORVELLA_HELPDESK_BASE_URL@/helpdesk/tickets/new?header=Help%20me")
        }

        MenuItem {
            text: qsTr("Send feedback")
            icon.name: "feedback"
            onClicked: Qt.openUrlExternally("@ORVELLA_HELPDESK_BASE_URL@/helpdesk/tickets/new?header=My%20feedback")
        }

        Label {
            topPadding: 8
            leftPadding: 18
            font.pixelSize: 12
            opacity: 0.5
            text: qsTr("Version") + " <b>" + Qt.application.version + "</b>"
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
            var position = player.playlist.length
            for (var i = 0; i < sources.length; ++i)
                player.appendMedia(sources[i])
            if (sources.length > 0)
                player.play(position)
            root.bringToFront()
            drop.accept()
        }
    }

    FileDialog {
        id: mediaFinder

        title: qsTr("Open audio or video file(s)")
        folder: shortcuts.home
        selectExisting: true
        selectFolder: false
        selectMultiple: true

        onAccepted: {
            if (mediaFinder.fileUrls.length === 0)
                return
            var position = player.playlist.length
            for (var i = 0; i < mediaFinder.fileUrls.length; ++i)
                player.appendMedia(mediaFinder.fileUrls[i].toString())
            player.play(position)
        }
    }

    FileDialog {
        id: mediaFinder2

        title: qsTr("Add audio or video file(s) to playlist")
        folder: mediaFinder.folder
        selectExisting: true
        selectFolder: false
        selectMultiple: true

        onAccepted: {
            if (mediaFinder2.fileUrls.length === 0)
                return
            for (var i = 0; i < mediaFinder2.fileUrls.length; ++i)
                player.appendMedia(mediaFinder2.fileUrls[i].toString())
        }
    }

    FileDialog {
        id: audioTrackFinder

        title: qsTr("Add audio track to current media")
        folder: mediaFinder.folder
        selectExisting: true
        selectFolder: false
        selectMultiple: false
        nameFilters: [qsTr("Audio Track (*.ac3)"), qsTr("All files (*)")]

        onAccepted: player.addAudioTrack(audioTrackFinder.fileUrl.toString())
    }

    FileDialog {
        id: subtitlesFinder

        title: qsTr("Add subtitles to current media")
        folder: mediaFinder.folder
        selectExisting: true
        selectFolder: false
        selectMultiple: false
        nameFilters: [qsTr("Subtitles (%1)").arg(player.subtitleNameFilters.join(" ")), qsTr("All files (*)")]

        onAccepted: player.addSubtitles(subtitlesFinder.fileUrl.toString())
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
        enabled: !mediaPlayerTitleBarContextMenu.visible && !mediaPlayerSubtitlesContextMenu.visible
                 && !mediaPlayerSettingsContextMenu.visible && !mediaPlayerPlaylistDrawer.visible
                 && !updaterPopup.visible && !mediaFinder.visible && !mediaFinder2.visible
                 && !audioTrackFinder.visible && !subtitlesFinder.visible

        onActivated: mediaPlayerActivityTimer.restart()
        onPlayPauseRequested: mediaPlayerPlayPauseButton.clicked()
        onFullScreenRequested: root.toggleFullScreen()
        onMuteRequested: mediaPlayerMuteButton.clicked()
        onRewindRequested: mediaPlayerFastRewindButton.clicked()
        onFastForwardRequested: mediaPlayerFastForwardButton.clicked()
        onSnapshotRequested: root.takeSnapshot()
        onNextRequested: mediaPlayerNextButton.clicked()
        onPreviousRequested: mediaPlayerPreviousButton.clicked()
        onOpenRequested: {
            if (!mediaFinder.visible)
                mediaFinder.open()
        }
        onQuitRequested: root.close()
        onSlowerRequested: mediaPlayerSpeedMenu.step(-1)
        onFasterRequested: mediaPlayerSpeedMenu.step(1)
        onNormalSpeedRequested: mediaPlayerSpeedMenu.reset()
        onSubtitleDelayRequested: mediaPlayerOptionsNotice.moveSubtitleDelay(steps)
        onAudioDelayRequested: mediaPlayerOptionsNotice.moveAudioDelay(steps)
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
        }
    }

    Popup {
        id: updaterPopup

        property string currentVersion: ""
        property string newVersion: ""
        // From the click on the download button until the prompt hides: a
        // transfer that reports no size must not enable the button again.
        property bool downloading: false

        // The versions come from the network: shown as text, never as markup.
        function escapeMarkup(text) {
            return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;")
                .replace(/>/g, "&gt;").replace(/"/g, "&quot;")
        }

        anchors.centerIn: parent
        // Never narrower than the prompt's own buttons, which some
        // translations make wider than 420.
        width: Math.max(420, updaterPopupContent.width + leftPadding + rightPadding)
        height: 180
        modal: true
        dim: true

        onVisibleChanged: {
            if (!visible) {
                updaterProgressBar.value = 0
                updaterProgressBar.to = 100
                updaterProgressBar.indeterminate = false
                updaterPopup.downloading = false
                updater.cancelUpdate()
            }
        }

        Column {
            id: updaterPopupContent

            anchors.centerIn: parent
            spacing: 4

            Label {
                font.bold: true
                font.pixelSize: 18
                text: qsTr("A new version of application is available!")
            }

            Label {
                text: qsTr("Version %1 is now available - you have %2.%3Would you like to download it now?")
                    .arg("<b>" + updaterPopup.escapeMarkup(updaterPopup.newVersion) + "</b>")
                    .arg("<b>" + updaterPopup.escapeMarkup(updaterPopup.currentVersion) + "</b>")
                    .arg("<br>")
            }

            Item {
                width: 1
                height: 16
            }

            ProgressBar {
                id: updaterProgressBar

                anchors.left: parent.left
                anchors.right: parent.right
                from: 0
                to: 100
                value: 0
            }

            Item {
                width: 1
                height: 16
            }

            Row {
                anchors.right: parent.right
                spacing: 16

                Button {
                    flat: true
                    text: qsTr("Remind Me Later")
                    onClicked: updaterPopup.close()
                }

                Button {
                    text: qsTr("Download and Install Update")
                    enabled: !updaterPopup.downloading && updaterProgressBar.value <= 0

                    Material.background: root.Material.accent

                    onClicked: {
                        updaterPopup.downloading = true
                        updater.downloadUpdate()
                    }
                }
            }
        }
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

        Component.onCompleted: updater.checkForUpdates()

        onUpdateAvailable: {
            updaterPopup.currentVersion = currentVersion
            updaterPopup.newVersion = newVersion
            updaterPopup.open()
        }
        onUpdateDownloadProgress: {
            // Without a size the bar can only say that bytes arrive; the
            // maximum first, or the value would be clipped to the old one.
            updaterProgressBar.indeterminate = bytesTotal <= 0
            if (bytesTotal > 0)
                updaterProgressBar.to = bytesTotal
            updaterProgressBar.value = bytesReceived
        }
        onUpdateDownloaded: {
            updaterPopup.close()
            updater.update()
        }
        onUpdateFailed: updaterPopup.close()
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
            var titleBarHovered = mediaPlayerTitleBar.containsMouse
            var toolBarHovered = mediaPlayerToolBar.containsMouse
            var titleBarMenuOpen = mediaPlayerTitleBarContextMenu.visible
            var subtitlesMenuOpen = mediaPlayerSubtitlesContextMenu.visible
            var settingsMenuOpen = mediaPlayerSettingsContextMenu.visible
            var playlistOpen = mediaPlayerPlaylistDrawer.visible
            if (titleBarHovered || toolBarHovered || titleBarMenuOpen
                    || subtitlesMenuOpen || settingsMenuOpen || playlistOpen)
                return true
            return mediaPlayerBackgroundMouseArea.containsActiveMouse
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
