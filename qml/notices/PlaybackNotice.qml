import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12

// Names the files that could not be played. Failures that come in a row
// gather in this one notice instead of stacking up; it goes by itself after
// a while or when the user closes it.
Frame {
    id: notice

    // File names, oldest first, each once.
    property var names: []
    property int maximumNames: 3
    property alias timeout: noticeTimer.interval

    readonly property string text: {
        var shown = notice.names.slice(0, notice.maximumNames).join(", ")
        var more = notice.names.length - notice.maximumNames
        if (more > 0)
            shown += " " + qsTr("and %1 more").arg(more)
        return qsTr("Cannot play %1").arg(shown)
    }

    // The name a user knows the source by: a path's or a file URL's last part.
    function fileName(source) {
        var text = String(source)
        var local = /^file:/i.test(text)
        if (local)
            text = text.replace(/^file:(\/\/[^\/]*)?/i, "")
        text = text.replace(/[\/\\]+$/, "")
        var name = text.substring(Math.max(text.lastIndexOf("/"), text.lastIndexOf("\\")) + 1)
        if (local) {
            try {
                name = decodeURIComponent(name)
            } catch (error) {
                // Not valid percent-encoding: show it as it came.
            }
        }
        return name.length > 0 ? name : String(source)
    }

    function show(source) {
        var name = notice.fileName(source)
        var list = notice.visible ? notice.names.slice() : []
        if (list.indexOf(name) < 0)
            list.push(name)
        notice.names = list
        notice.visible = true
        noticeTimer.restart()
    }

    function dismiss() {
        noticeTimer.stop()
        notice.visible = false
        notice.names = []
    }

    visible: false
    padding: 8
    leftPadding: 16
    rightPadding: 4

    onVisibleChanged: {
        if (visible)
            noticeContent.active = true
    }

    background: Rectangle {
        color: "#323232"
        radius: 2
        opacity: 0.95
        border.color: notice.Material.accent
        border.width: 1
    }

    Timer {
        id: noticeTimer

        interval: 8000
        repeat: false
        onTriggered: notice.dismiss()
    }

    // Made when the notice first shows: a start-up does not wait for it.
    Loader {
        id: noticeContent

        anchors.fill: parent
        active: false

        sourceComponent: RowLayout {
            spacing: 8

            Label {
                id: noticeLabel

                Layout.fillWidth: true
                Layout.maximumWidth: notice.parent ? notice.parent.width * 0.8 : 600
                wrapMode: Label.Wrap
                textFormat: Text.PlainText
                text: notice.text
            }

            RoundButton {
                id: noticeCloseButton

                icon.name: "close"
                flat: true
                padding: 0
                topInset: 0
                rightInset: 0
                bottomInset: 0
                leftInset: 0
                ToolTip.delay: 1000
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Close")
                onClicked: notice.dismiss()
            }
        }
    }
}
