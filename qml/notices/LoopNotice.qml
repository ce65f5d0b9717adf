import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12

// Names the A-B loop for a few seconds whenever it changes: its start once
// set, then its span, then that it is off.
Frame {
    id: notice
    objectName: "mediaPlayerLoopNotice"

    // Milliseconds, -1 for a point not set.
    property real loopStart: -1
    property real loopEnd: -1
    // Turns milliseconds into the text shown.
    property var formatTime: function(ms) { return String(ms) }
    property alias timeout: noticeTimer.interval

    readonly property string text: {
        if (notice.loopStart >= 0 && notice.loopEnd >= 0)
            return qsTr("A-B loop: %1 to %2").arg(notice.formatTime(notice.loopStart))
                                             .arg(notice.formatTime(notice.loopEnd))
        if (notice.loopStart >= 0)
            return qsTr("Loop start: %1").arg(notice.formatTime(notice.loopStart))
        return qsTr("A-B loop off")
    }

    function show() {
        notice.visible = true
        noticeTimer.restart()
    }

    onLoopStartChanged: notice.show()
    onLoopEndChanged: notice.show()

    visible: false
    padding: 8
    leftPadding: 16
    rightPadding: 16

    background: Rectangle {
        color: "#323232"
        radius: 2
        opacity: 0.95
    }

    Timer {
        id: noticeTimer

        interval: 3000
        repeat: false
        onTriggered: notice.visible = false
    }

    Label {
        textFormat: Text.PlainText
        text: notice.text
    }
}
