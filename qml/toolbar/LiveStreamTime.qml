import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12

// What the tool bar shows of a live stream in place of the time and the
// length: that it is live, and how long it has played.
RowLayout {
    id: live

    // The media item's `time`, and the window's formatter of times.
    property real time: 0
    property var formatTime: function(ms) { return String(Math.floor(ms / 1000)) }

    spacing: 8

    Label {
        topPadding: 1
        bottomPadding: 1
        leftPadding: 6
        rightPadding: 6
        font.bold: true
        font.pixelSize: 11
        font.capitalization: Font.AllUppercase
        text: qsTr("Live")
        background: Rectangle {
            color: "#D32F2F"
            radius: 2
        }
    }

    Label {
        textFormat: Text.PlainText
        text: live.formatTime(Math.max(0, live.time))
    }
}
