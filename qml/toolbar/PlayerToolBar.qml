import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12

// The bar along the bottom of the window with every playback control: the
// seek row, then one row of buttons around the large play/pause button. It
// shows the state it is given and reports each press; the window acts.
Frame {
    id: toolBar
    objectName: "mediaPlayerToolBar"

    // The media and the playback.
    property string source: ""
    property bool hasVideo: false
    property real time: 0
    property real duration: 0
    // The media's chapters and the A-B loop's points, marked on the seek bar.
    property var chapters: null
    property real loopStart: -1
    property real loopEnd: -1
    property bool playing: false
    property int volume: 100
    property bool muted: false
    property bool repeat: false
    property bool fullScreen: false
    // A live stream: its elapsed time in place of the seek row.
    property bool live: false
    // While a menu opened by its button shows, the button's tool tip does not.
    property bool subtitlesMenuOpen: false
    property bool settingsMenuOpen: false
    property color backgroundColor: "black"
    // Turns milliseconds into the clock text shown.
    property var formatTime: function(ms) { return String(ms) }
    // Turns the length into the clock text shown, the times' by default.
    property var formatLength: toolBar.formatTime

    // What the bar's hover area reports: whether the pointer is over it.
    readonly property alias containsMouse: toolBarHover.containsMouse
    readonly property alias seekBar: toolBarSeekBar
    readonly property alias liveStreamTime: toolBarLiveStreamTime
    readonly property alias playPauseButton: toolBarPlayPauseButton

    signal seekRequested(real time)
    signal playlistRequested()
    // Only the user's click: a mode set elsewhere is merely shown.
    signal repeatToggled(bool on)
    signal previousRequested()
    // Held down, rewind and fast forward repeat.
    signal rewindRequested()
    signal playPauseRequested()
    signal fastForwardRequested()
    signal nextRequested()
    signal muteRequested()
    // The volume slider was moved to `volume`.
    signal volumeMoved(int volume)
    // The menus, to open from `area`, their button's area in the window.
    signal subtitlesMenuRequested(rect area)
    signal settingsMenuRequested(rect area)
    signal fullScreenRequested()

    padding: 4
    topPadding: 8
    bottomPadding: 8
    topInset: 0
    rightInset: 0
    bottomInset: 0
    leftInset: 0

    background: Rectangle {
        anchors.fill: parent
        color: toolBar.backgroundColor
        opacity: toolBar.source.length > 0 ? 0.5 : 0

        // Also keeps clicks on the bar's empty parts from the picture.
        MouseArea {
            id: toolBarHover

            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        SeekBar {
            id: toolBarSeekBar
            objectName: "mediaPlayerSeekBar"

            Layout.fillWidth: true
            visible: !toolBar.live
            source: toolBar.source
            hasVideo: toolBar.hasVideo
            time: toolBar.time
            duration: toolBar.duration
            chapters: toolBar.chapters
            loopStart: toolBar.loopStart
            loopEnd: toolBar.loopEnd
            formatTime: toolBar.formatTime
            formatLength: toolBar.formatLength
            onSeekRequested: toolBar.seekRequested(time)
        }

        // As high as the seek row it stands for, so the bar keeps its height.
        LiveStreamTime {
            id: toolBarLiveStreamTime
            objectName: "mediaPlayerLiveStreamTime"

            Layout.fillWidth: true
            Layout.preferredHeight: toolBarSeekBar.implicitHeight
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            visible: toolBar.live
            time: toolBar.time
            formatTime: toolBar.formatTime
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: toolBarPlayPauseButton.height

            RowLayout {
                anchors.left: parent.left
                anchors.leftMargin: -5
                anchors.right: toolBarPlayPauseButton.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: -10

                RoundButton {
                    icon.name: "format_list_bulleted"
                    flat: true
                    focusPolicy: Qt.NoFocus
                    ToolTip.delay: 1000
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Show playlist")
                    onClicked: toolBar.playlistRequested()
                }

                RoundButton {
                    icon.name: "cached"
                    checkable: true
                    focusPolicy: Qt.NoFocus
                    checked: toolBar.repeat
                    flat: !checked
                    ToolTip.delay: 1000
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Repeat")
                    onToggled: toolBar.repeatToggled(checked)
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                }

                RoundButton {
                    icon.name: "skip_previous"
                    flat: true
                    focusPolicy: Qt.NoFocus
                    ToolTip.delay: 1000
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Play Previous")
                    onClicked: toolBar.previousRequested()
                }

                RoundButton {
                    icon.name: "fast_rewind"
                    flat: true
                    focusPolicy: Qt.NoFocus
                    autoRepeat: true
                    autoRepeatDelay: 300
                    autoRepeatInterval: 100
                    ToolTip.delay: 1000
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Fast rewind")
                    onClicked: toolBar.rewindRequested()
                }
            }

            RoundButton {
                id: toolBarPlayPauseButton
                objectName: "mediaPlayerPlayPauseButton"

                anchors.centerIn: parent
                padding: 0
                topInset: 0
                rightInset: 0
                bottomInset: 0
                leftInset: 0
                icon.name: toolBar.playing ? "pause" : "play_arrow"
                focusPolicy: Qt.NoFocus
                icon.width: 64
                icon.height: 64
                ToolTip.delay: 1000
                ToolTip.visible: hovered
                ToolTip.text: toolBar.playing ? qsTr("Pause") : qsTr("Play")
                onClicked: toolBar.playPauseRequested()
            }

            RowLayout {
                anchors.left: toolBarPlayPauseButton.right
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: -10

                RoundButton {
                    icon.name: "fast_forward"
                    flat: true
                    focusPolicy: Qt.NoFocus
                    autoRepeat: true
                    autoRepeatDelay: 300
                    autoRepeatInterval: 100
                    ToolTip.delay: 1000
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Fast forward")
                    onClicked: toolBar.fastForwardRequested()
                }

                RoundButton {
                    icon.name: "skip_next"
                    flat: true
                    focusPolicy: Qt.NoFocus
                    ToolTip.delay: 1000
                    ToolTip.visible: hovered
                    ToolTip.text: qsTr("Play next")
                    onClicked: toolBar.nextRequested()
                }

                Item {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 1
                }

                RoundButton {
                    focusPolicy: Qt.NoFocus
                    icon.name: {
                        if (toolBar.muted)
                            return "volume_off"
                        if (toolBar.volume < 25)
                            return "volume_mute"
                        if (toolBar.volume < 75)
                            return "volume_down"
                        return "volume_up"
                    }
                    flat: true
                    ToolTip.delay: 1000
                    ToolTip.visible: hovered
                    ToolTip.text: toolBar.muted ? qsTr("Unmute") : qsTr("Mute")
                    onClicked: toolBar.muteRequested()
                }

                Slider {
                    Layout.preferredWidth: 120
                    Layout.preferredHeight: 16
                    from: 0
                    to: 100
                    stepSize: 1
                    value: toolBar.muted ? 0 : toolBar.volume
                    focusPolicy: Qt.NoFocus

                    Material.accent: Material.foreground

                    onMoved: toolBar.volumeMoved(value)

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
                            text: (toolBar.muted ? 0 : toolBar.volume) + "%"
                        }
                    }
                }

                Item {
                    Layout.preferredWidth: 18
                    Layout.preferredHeight: 1
                }

                RoundButton {
                    id: toolBarSubtitlesButton
                    objectName: "mediaPlayerSubtitlesButton"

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
                    ToolTip.visible: hovered && !toolBar.subtitlesMenuOpen
                    ToolTip.text: qsTr("Subtitles")
                    onClicked: toolBar.subtitlesMenuRequested(mapToItem(null, 0, 0, width, height))
                }

                RoundButton {
                    id: toolBarSettingsButton
                    objectName: "mediaPlayerSettingsButton"

                    icon.name: "settings"
                    flat: true
                    focusPolicy: Qt.NoFocus
                    ToolTip.delay: 1000
                    ToolTip.visible: hovered && !toolBar.settingsMenuOpen
                    ToolTip.text: qsTr("Settings")
                    onClicked: toolBar.settingsMenuRequested(mapToItem(null, 0, 0, width, height))
                }

                RoundButton {
                    icon.name: toolBar.fullScreen ? "fullscreen_exit" : "fullscreen"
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
                    ToolTip.text: toolBar.fullScreen ? qsTr("Exit full screen") : qsTr("Full screen")
                    onClicked: toolBar.fullScreenRequested()
                }
            }
        }
    }
}
