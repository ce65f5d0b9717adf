import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12

// The tool bar's settings: the audio tracks, playback speed, video, chapters
// and deinterlacing sub-menus, the A-B loop, the resume and always-on-top
// switches, help, feedback and the version. The video and chapters
// sub-menus show only for media that has a picture or chapters. It opens
// above the button it is given the area of, overlapping its top by 4
// pixels.
FittedMenu {
    id: settingsMenu
    objectName: "mediaPlayerSettingsContextMenu"

    // The media's audio tracks, by name, and the position of the one in use.
    property var audioTracks: []
    property int currentAudioTrack: -1
    // Whether media is loaded, to which a track can be added.
    property bool mediaLoaded: false
    property real playbackRate: 1
    // The picture's aspect ratio and zoom, for media with a picture, and the
    // deinterlacing, numbered as the media item numbers them.
    property bool hasVideo: false
    property int videoAspect: 0
    property int videoZoom: 0
    property int deinterlacing: 1
    // The media's chapters (the media item's chapter model) and the one playing.
    property var chapters: null
    property int currentChapter: -1
    // The A-B loop's points in milliseconds, -1 for a point not set, and
    // whether the media can loop at all.
    property real loopStart: -1
    property real loopEnd: -1
    property bool canLoop: false
    property bool resumePlayback: true
    property bool alwaysOnTop: false
    property string version: ""
    // Turns milliseconds into the chapters' start times shown.
    property var formatTime: function(ms) { return String(ms) }
    readonly property alias audioTracksMenu: settingsAudioTracksMenu
    readonly property alias speedMenu: settingsSpeedMenu
    readonly property alias videoMenu: settingsVideoMenu
    readonly property alias chaptersMenu: settingsChaptersMenu
    readonly property alias deinterlacingMenu: settingsDeinterlacingMenu

    signal audioTrackChosen(int index)
    signal addAudioTrackRequested()
    signal playbackRateChosen(real rate)
    signal videoAspectChosen(int aspect)
    signal videoZoomChosen(int zoom)
    signal chapterChosen(int index)
    signal loopPointRequested()
    signal deinterlacingChosen(int mode)
    signal resumePlaybackToggled(bool on)
    signal alwaysOnTopToggled(bool on)
    signal helpRequested()
    signal feedbackRequested()

    x: settingsMenu.anchorArea.x + settingsMenu.anchorArea.width - settingsMenu.width
    y: settingsMenu.anchorArea.y - settingsMenu.height + 4
    minimumWidth: 256

    // The entries of the sub-menus, with a chevron to the left, where the
    // sub-menus open. A sub-menu that does not apply (disabled) is left out.
    delegate: MenuItem {
        id: settingsMenuEntry

        visible: settingsMenuEntry.enabled
        height: settingsMenuEntry.enabled ? implicitHeight : 0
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

    AudioTracksMenu {
        id: settingsAudioTracksMenu
        objectName: "mediaPlayerAudioTracksContextMenu"

        maximumWidth: settingsMenu.maximumWidth
        tracks: settingsMenu.audioTracks
        currentTrack: settingsMenu.currentAudioTrack
        canAdd: settingsMenu.mediaLoaded
        onTrackChosen: settingsMenu.audioTrackChosen(index)
        onAddRequested: settingsMenu.addAudioTrackRequested()
    }

    PlaybackSpeedMenu {
        id: settingsSpeedMenu
        objectName: "mediaPlayerSpeedMenu"

        maximumWidth: settingsMenu.maximumWidth
        rate: settingsMenu.playbackRate
        onRateChosen: settingsMenu.playbackRateChosen(rate)
    }

    VideoMenu {
        id: settingsVideoMenu
        objectName: "mediaPlayerVideoMenu"

        maximumWidth: settingsMenu.maximumWidth
        enabled: settingsMenu.hasVideo
        aspect: settingsMenu.videoAspect
        zoom: settingsMenu.videoZoom
        onAspectChosen: settingsMenu.videoAspectChosen(aspect)
        onZoomChosen: settingsMenu.videoZoomChosen(zoom)
    }

    ChaptersMenu {
        id: settingsChaptersMenu
        objectName: "mediaPlayerChaptersMenu"

        maximumWidth: settingsMenu.maximumWidth
        chapters: settingsMenu.chapters
        currentChapter: settingsMenu.currentChapter
        formatTime: settingsMenu.formatTime
        onChapterChosen: settingsMenu.chapterChosen(index)
    }

    LoopMenuItem {
        enabled: settingsMenu.canLoop
        loopStart: settingsMenu.loopStart
        loopEnd: settingsMenu.loopEnd
        onMarkRequested: settingsMenu.loopPointRequested()
    }

    DeinterlacingMenu {
        id: settingsDeinterlacingMenu
        objectName: "mediaPlayerDeinterlacingMenu"

        maximumWidth: settingsMenu.maximumWidth
        mode: settingsMenu.deinterlacing
        onModeChosen: settingsMenu.deinterlacingChosen(mode)
    }

    MenuItem {
        checkable: true
        checked: settingsMenu.resumePlayback
        text: qsTr("Resume where I left off")
        onToggled: settingsMenu.resumePlaybackToggled(checked)
    }

    // Above the other windows; full screen is unaffected.
    MenuItem {
        checkable: true
        checked: settingsMenu.alwaysOnTop
        text: qsTr("Always on top")
        onToggled: settingsMenu.alwaysOnTopToggled(checked)
    }

    MenuSeparator {
        leftPadding: 4
        rightPadding: 4
    }

    MenuItem {
        text: qsTr("Help")
        icon.name: "help_outline"
        onClicked: settingsMenu.helpRequested()
    }

    MenuItem {
        text: qsTr("Send feedback")
        icon.name: "feedback"
        onClicked: settingsMenu.feedbackRequested()
    }

    Label {
        topPadding: 8
        leftPadding: 18
        font.pixelSize: 12
        opacity: 0.5
        text: qsTr("Version") + " <b>" + settingsMenu.version + "</b>"
    }
}
