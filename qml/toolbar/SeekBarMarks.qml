import QtQuick 2.12
import QtQuick.Controls.Material 2.12

// Drawn along a seek bar: a tick at each chapter's start and the span of
// the A-B loop. Lies over the bar it belongs to and takes no input; the
// times are placed along the bar's travel, between the two insets.
Item {
    id: seekBarMarks

    property real duration: 0
    // The chapters (a model with a "time" role) and the loop's points (-1
    // for a point not set), in milliseconds.
    property var chapters: null
    property real loopStart: -1
    property real loopEnd: -1
    // Where time 0 and the duration lie: this far in from each side.
    property real leftInset: 0
    property real rightInset: 0
    property color markColor: Qt.rgba(1, 1, 1, 0.7)
    property color spanColor: Material.accent

    // The x of `time` along the travel.
    function position(time) {
        var travel = Math.max(0, seekBarMarks.width - seekBarMarks.leftInset - seekBarMarks.rightInset)
        if (seekBarMarks.duration <= 0)
            return seekBarMarks.leftInset
        var ratio = Math.max(0, Math.min(1, time / seekBarMarks.duration))
        return seekBarMarks.leftInset + ratio * travel
    }

    readonly property bool spanShown: seekBarMarks.duration > 0 && seekBarMarks.loopStart >= 0
                                      && seekBarMarks.loopEnd > seekBarMarks.loopStart

    Rectangle {
        id: seekBarLoopSpan

        objectName: "loopSpan"
        visible: seekBarMarks.spanShown
        x: seekBarMarks.position(seekBarMarks.loopStart)
        width: Math.max(1, seekBarMarks.position(seekBarMarks.loopEnd) - x)
        height: 4
        anchors.verticalCenter: parent.verticalCenter
        color: seekBarMarks.spanColor
        opacity: 0.5
        radius: 2
    }

    Repeater {
        model: seekBarMarks.chapters

        Rectangle {
            objectName: "chapterMark"
            // The chapters after the first moment: a tick at the very start
            // shows nothing.
            visible: model.time > 0 && model.time < seekBarMarks.duration
            x: Math.round(seekBarMarks.position(model.time) - width / 2)
            width: 2
            height: 8
            anchors.verticalCenter: parent.verticalCenter
            color: seekBarMarks.markColor
        }
    }
}
