import QtQuick 2.12
import QtQuick.Controls 2.12
import "../controllers"

// A short word on the speed and the delays when they change: the speed from
// anywhere (menu, keys, the desktop's media controls), the delays, the
// picture's aspect ratio and its zoom when the keys move them. The delays,
// aspect and zoom go back with each new entry unannounced.
Frame {
    id: notice

    // The media item whose speed it tells of.
    property var mediaPlayer: null
    property alias timeout: noticeTimer.interval
    property string text: ""

    function show(text) {
        notice.text = text
        notice.visible = true
        noticeTimer.restart()
    }

    function signedMilliseconds(ms) {
        return (ms > 0 ? "+" : "") + ms
    }

    function rateText(rate) {
        return String(Math.round(rate * 100) / 100).replace(".", Qt.locale().decimalPoint) + "\u00d7"
    }

    // A delay the keys moved, in milliseconds.
    function showSubtitleDelay(delay) {
        notice.show(qsTr("Subtitle delay %1 ms").arg(notice.signedMilliseconds(delay)))
    }

    function showAudioDelay(delay) {
        notice.show(qsTr("Audio delay %1 ms").arg(notice.signedMilliseconds(delay)))
    }

    // The aspect ratio or zoom a key chose, by the name the video menu gives it.
    function showAspect(aspect) {
        notice.show(qsTr("Aspect ratio: %1").arg(noticeVideoChoices.aspectName(aspect)))
    }

    function showZoom(zoom) {
        notice.show(qsTr("Zoom: %1").arg(noticeVideoChoices.zoomName(zoom)))
    }

    visible: false
    padding: 8
    leftPadding: 16
    rightPadding: 16

    onVisibleChanged: {
        if (visible)
            noticeContent.active = true
    }

    background: Rectangle {
        color: "#323232"
        radius: 2
        opacity: 0.9
    }

    readonly property VideoChoices videoChoices: VideoChoices {
        id: noticeVideoChoices
    }

    Timer {
        id: noticeTimer

        interval: 1500
        repeat: false
        onTriggered: notice.visible = false
    }

    Connections {
        target: notice.mediaPlayer ? notice.mediaPlayer.playback : null
        function onRateChanged() {
            notice.show(qsTr("Speed %1").arg(notice.rateText(notice.mediaPlayer.playback.rate)))
        }
    }

    // Made when the notice first shows: a start-up does not wait for it.
    Loader {
        id: noticeContent

        anchors.fill: parent
        active: false

        sourceComponent: Label {
            textFormat: Text.PlainText
            text: notice.text
        }
    }
}
