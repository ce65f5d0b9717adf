import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12

// Names the picture file a snapshot was saved to, for a few seconds.
Frame {
    id: notice
    objectName: "mediaPlayerSnapshotNotice"

    property string path: ""
    property alias timeout: noticeTimer.interval
    readonly property string fileName: notice.path.substring(Math.max(notice.path.lastIndexOf("/"),
                                                                       notice.path.lastIndexOf("\\")) + 1)
    readonly property string text: qsTr("Snapshot saved: %1").arg(notice.fileName)

    function show(path) {
        notice.path = path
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

        interval: 4000
        repeat: false
        onTriggered: notice.visible = false
    }

    Label {
        width: Math.min(implicitWidth, notice.parent ? notice.parent.width * 0.8 : 600)
        elide: Label.ElideMiddle
        textFormat: Text.PlainText
        text: notice.text
    }
}
