import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12

// The tool bar's settings: the audio tracks and playback speed sub-menus,
// the resume switch, help, feedback and the version. It opens above the
// button it is given as its parent, overlapping its top by 4 pixels.
FittedMenu {
    id: settingsMenu

    // The media's audio tracks, by name, and the position of the one in use.
    property var audioTracks: []
    property int currentAudioTrack: -1
    // Whether media is loaded, to which a track can be added.
    property bool mediaLoaded: false
    property real playbackRate: 1
    property bool resumePlayback: true
    property string version: ""
    readonly property alias audioTracksMenu: settingsAudioTracksMenu
    readonly property alias speedMenu: settingsSpeedMenu

    signal audioTrackChosen(int index)
    signal addAudioTrackRequested()
    signal playbackRateChosen(real rate)
    signal resumePlaybackToggled(bool on)
    signal helpRequested()
    signal feedbackRequested()

    x: parent ? parent.width - settingsMenu.width : 0
    y: -settingsMenu.height + 4
    minimumWidth: 256

    // The entries of the sub-menus, with a chevron to the left, where the
    // sub-menus open.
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

    AudioTracksMenu {
        id: settingsAudioTracksMenu

        minimumWidth: settingsMenu.width
        maximumWidth: settingsMenu.maximumWidth
        tracks: settingsMenu.audioTracks
        currentTrack: settingsMenu.currentAudioTrack
        canAdd: settingsMenu.mediaLoaded
        onTrackChosen: settingsMenu.audioTrackChosen(index)
        onAddRequested: settingsMenu.addAudioTrackRequested()
    }

    PlaybackSpeedMenu {
        id: settingsSpeedMenu

        minimumWidth: settingsMenu.width
        maximumWidth: settingsMenu.maximumWidth
        rate: settingsMenu.playbackRate
        onRateChosen: settingsMenu.playbackRateChosen(rate)
    }

    MenuItem {
        checkable: true
        checked: settingsMenu.resumePlayback
        text: qsTr("Resume where I left off")
        onToggled: settingsMenu.resumePlaybackToggled(checked)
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
