import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12

// Says that the engine is connecting to an address or filling its buffer,
// and how far it is, once that has taken a moment: a wait too short to
// notice shows nothing.
Frame {
    id: indicator
    objectName: "mediaPlayerBufferingIndicator"

    // The media item's `buffering` and `bufferingProgress` (0 to 1).
    property bool buffering: false
    property real progress: 0
    // How long a wait goes unshown (milliseconds).
    property alias delay: indicatorTimer.interval
    readonly property bool shown: indicator.buffering && indicator.waitedLongEnough
    property bool waitedLongEnough: false

    readonly property string text: indicator.progress > 0
                                   ? qsTr("Buffering %1 %").arg(Math.round(indicator.progress * 100))
                                   : qsTr("Connecting...")

    onBufferingChanged: {
        indicator.waitedLongEnough = false
        if (indicator.buffering)
            indicatorTimer.restart()
        else
            indicatorTimer.stop()
    }

    visible: indicator.shown
    padding: 8
    leftPadding: 16
    rightPadding: 16

    background: Rectangle {
        color: "#323232"
        radius: 2
        opacity: 0.95
    }

    Timer {
        id: indicatorTimer

        interval: 700
        repeat: false
        onTriggered: indicator.waitedLongEnough = true
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        Label {
            textFormat: Text.PlainText
            text: indicator.text
        }

        ProgressBar {
            Layout.fillWidth: true
            Layout.preferredWidth: 200
            from: 0
            to: 1
            value: indicator.progress
            indeterminate: indicator.progress <= 0
        }
    }
}
