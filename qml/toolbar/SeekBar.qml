import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12

// The tool bar's seek row: the elapsed and the whole time, and the slider
// with its preview and its marks (the chapters' starts and the A-B loop).
// Dragging the slider asks for seeks, at most one per interval, always to
// the latest position dragged to.
ColumnLayout {
    id: seekBar

    property real time: 0
    property real duration: 0
    // The media's source, for the preview; the times show only with media.
    property string source: ""
    property bool hasVideo: false
    // The media's chapters (a model with "name" and "time" roles) and the
    // A-B loop's points in milliseconds, -1 for a point not set.
    property var chapters: null
    property real loopStart: -1
    property real loopEnd: -1
    // Turns milliseconds into the clock text shown.
    property var formatTime: function(ms) { return String(ms) }
    // Turns the length into the clock text shown, the times' by default.
    property var formatLength: seekBar.formatTime
    property alias seekInterval: seekTimer.interval
    // A seek is waiting for its interval to end.
    readonly property bool seekPending: seekTimer.running
    readonly property alias slider: seekSlider
    readonly property alias preview: seekBarPreview
    readonly property alias marks: seekBarMarks

    signal seekRequested(real time)

    spacing: 0

    RowLayout {
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        spacing: 0
        visible: seekBar.source.length > 0 && seekBar.duration > 0

        // In its last half second the running time reads as the length, so
        // that a length rounded up is reached too.
        Label {
            objectName: "elapsedTime"
            text: seekBar.duration > 0 && seekBar.time >= seekBar.duration - 500
                  ? seekBar.formatLength(seekBar.duration) : seekBar.formatTime(seekBar.time)
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
        }

        Label {
            objectName: "length"
            text: seekBar.formatLength(seekBar.duration)
        }
    }

    Slider {
        id: seekSlider
        objectName: "mediaPlayerSeekSlider"

        Layout.fillWidth: true
        Layout.preferredHeight: 16
        from: 0
        to: Math.max(seekBar.duration, 0)
        snapMode: Slider.NoSnap
        stepSize: 100
        value: Math.max(seekBar.time, 0)
        enabled: seekBar.duration > 1
        focusPolicy: Qt.NoFocus

        // Trailing-edge throttle: the first move starts the interval, later
        // ones only move its target.
        onMoved: {
            seekTimer.newValue = seekSlider.value
            seekTimer.running = true
        }

        Timer {
            id: seekTimer

            property real newValue: 0

            interval: 100
            repeat: false
            running: false
            triggeredOnStart: false

            onTriggered: seekBar.seekRequested(seekTimer.newValue)
        }

        // Over the groove, under the handle (the groove is the slider's
        // background, which is drawn at z -1).
        SeekBarMarks {
            id: seekBarMarks
            objectName: "mediaPlayerSeekBarMarks"

            readonly property real handleWidth: seekSlider.handle ? seekSlider.handle.width : 0

            anchors.fill: parent
            z: -0.5
            duration: seekBar.duration
            chapters: seekBar.chapters
            loopStart: seekBar.loopStart
            loopEnd: seekBar.loopEnd
            // Along the handle's travel, as the preview reads the pointer.
            leftInset: seekSlider.leftPadding + seekBarMarks.handleWidth / 2
            rightInset: seekSlider.rightPadding + seekBarMarks.handleWidth / 2
            spanColor: Material.foreground
        }

        SeekBarPreview {
            id: seekBarPreview
            objectName: "mediaPlayerSeekBarPreview"

            anchors.fill: parent
            slider: seekSlider
            source: seekBar.source
            hasVideo: seekBar.hasVideo
            duration: seekBar.duration
            chapters: seekBar.chapters
            formatTime: seekBar.formatTime
        }
    }
}
