import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

// The tool bar's seek row: the elapsed and the whole time, and the slider
// with its preview. Dragging the slider asks for seeks, at most one per
// interval, always to the latest position dragged to.
ColumnLayout {
    id: seekBar

    property real time: 0
    property real duration: 0
    // The media's source, for the preview; the times show only with media.
    property string source: ""
    property bool hasVideo: false
    // Turns milliseconds into the clock text shown.
    property var formatTime: function(ms) { return String(ms) }
    property alias seekInterval: seekTimer.interval
    // A seek is waiting for its interval to end.
    readonly property bool seekPending: seekTimer.running
    readonly property alias slider: seekSlider
    readonly property alias preview: seekBarPreview

    signal seekRequested(real time)

    spacing: 0

    RowLayout {
        Layout.leftMargin: 8
        Layout.rightMargin: 8
        spacing: 0
        visible: seekBar.source.length > 0 && seekBar.duration > 0

        Label {
            text: seekBar.formatTime(seekBar.time)
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 1
        }

        Label {
            text: seekBar.formatTime(seekBar.duration)
        }
    }

    Slider {
        id: seekSlider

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

        SeekBarPreview {
            id: seekBarPreview

            anchors.fill: parent
            slider: seekSlider
            source: seekBar.source
            hasVideo: seekBar.hasVideo
            duration: seekBar.duration
            formatTime: seekBar.formatTime
        }
    }
}
