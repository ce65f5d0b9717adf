import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12

// Goes on with a long file where it was left. It follows the media item and
// tells the history where each file was left (stopped, paused, finished,
// left for another entry, window closed); opening the file again starts
// there, with a notice that offers to start over instead.
Frame {
    id: resume

    property var mediaPlayer: null
    property var history: null
    // The user's switch: off, nothing is remembered or resumed.
    property bool active: true
    property alias timeout: resumeTimer.interval
    // Turns milliseconds into the clock text shown: the tool bar's, so that
    // both tell the same moment alike.
    property var formatTime: function(ms) { return String(ms) }

    // What is known of the current file. The item answers for the media it
    // has now, which after a change is already the next one: what the left
    // file reached is kept here from its own notifications.
    property string knownSource: ""
    property real knownTime: 0
    property real knownDuration: 0
    // Whether the current file has reported a time of its own yet: before,
    // there is nothing to remember about it.
    property bool timeSeen: false
    // Whether the current file has been played into its last part, which
    // counts as finished: the engine may start it again before the window
    // hears that it ended.
    property bool nearEnd: false
    // A position to go to once the file plays and can seek.
    property real pendingPosition: 0
    // Where the current file was resumed; shown by the notice.
    property real resumedPosition: 0

    // Where the window is to move the current file to: where it was left,
    // or its start.
    signal seekRequested(real time)

    function clockText(ms) {
        return resume.formatTime(ms)
    }

    // The current file is left where it is now.
    function leave() {
        resume.follow()
        resume.leaveKnown()
    }

    // The known file is left where it was last seen. Before it has shown a
    // time of its own, or while it waits to be resumed, it has not moved.
    function leaveKnown() {
        if (resume.knownSource.length === 0 || !resume.active || !resume.history)
            return
        if (!resume.timeSeen || resume.pendingPosition > 0)
            return
        resume.history.leave(resume.knownSource, resume.knownTime, resume.knownDuration)
    }

    function follow() {
        var player = resume.mediaPlayer
        if (!player)
            return
        if (player.source !== resume.knownSource) {
            resume.leaveKnown()
            resume.dismiss()
            resume.knownSource = player.source
            resume.knownTime = 0
            resume.knownDuration = 0
            resume.timeSeen = false
            resume.nearEnd = false
            resume.pendingPosition = 0
            if (resume.active && resume.history && player.source.length > 0)
                resume.pendingPosition = resume.history.resumePosition(player.source)
        }
        if (player.source.length === 0)
            return
        if (player.duration > 0)
            resume.knownDuration = player.duration
        // A stopped item reads 0: that is not where the file was left.
        if (player.time > 0) {
            resume.knownTime = player.time
            resume.timeSeen = true
            var nearEnd = resume.history !== null && resume.knownDuration > 0
                    && resume.knownTime > resume.knownDuration * resume.history.maximumPart
            if (nearEnd && !resume.nearEnd)
                resume.leaveKnown()
            resume.nearEnd = nearEnd
        }
        if (resume.pendingPosition > 0 && player.playing && player.seekable && player.duration > 0) {
            var position = resume.pendingPosition
            resume.pendingPosition = 0
            if (position < player.duration) {
                resume.seekRequested(position)
                resume.knownTime = position
                resume.timeSeen = true
                resume.resumedPosition = position
                resume.visible = true
                resumeTimer.restart()
            }
        }
    }

    function startOver() {
        resume.dismiss()
        if (!resume.mediaPlayer)
            return
        resume.pendingPosition = 0
        resume.seekRequested(0)
        resume.knownTime = 0
        resume.timeSeen = true
        if (resume.history)
            resume.history.forgetPosition(resume.knownSource)
    }

    function dismiss() {
        resumeTimer.stop()
        resume.visible = false
    }

    visible: false
    padding: 8
    leftPadding: 16
    rightPadding: 8

    onVisibleChanged: {
        if (visible)
            resumeContent.active = true
    }

    background: Rectangle {
        color: "#323232"
        radius: 2
        opacity: 0.95
    }

    Timer {
        id: resumeTimer

        interval: 8000
        repeat: false
        onTriggered: resume.dismiss()
    }

    Connections {
        target: resume.mediaPlayer
        function onSourceChanged() { resume.follow() }
        function onTimeChanged() { resume.follow() }
        function onDurationChanged() { resume.follow() }
        function onSeekableChanged() { resume.follow() }
        function onPlayingChanged() {
            // Paused, stopped or at its end: remembered, or forgotten when
            // finished, as it stands now.
            if (resume.mediaPlayer.playing)
                resume.follow()
            else
                resume.leave()
        }
    }

    // Made when the notice first shows: a start-up does not wait for it.
    Loader {
        id: resumeContent

        anchors.fill: parent
        active: false

        sourceComponent: RowLayout {
            spacing: 8

            Label {
                textFormat: Text.PlainText
                text: qsTr("Resumed at %1").arg(resume.clockText(resume.resumedPosition))
            }

            Button {
                id: resumeStartOverButton

                flat: true
                focusPolicy: Qt.NoFocus
                topInset: 0
                bottomInset: 0
                font.capitalization: Font.MixedCase
                text: qsTr("Start over")
                Material.foreground: resume.Material.accent
                onClicked: resume.startOver()
            }
        }
    }
}
