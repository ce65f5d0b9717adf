import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12

// Says, for a few seconds, that media plays on without sound because no
// sound output works.
Frame {
    id: notice

    property alias timeout: noticeTimer.interval
    readonly property string text: qsTr("No sound output is available: playing without sound")

    function show() {
        notice.visible = true
        noticeTimer.restart()
    }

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

        interval: 6000
        repeat: false
        onTriggered: notice.visible = false
    }

    Label {
        width: Math.min(implicitWidth, notice.parent ? notice.parent.width * 0.8 : 600)
        elide: Label.ElideRight
        textFormat: Text.PlainText
        text: notice.text
    }
}
