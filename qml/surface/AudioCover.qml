import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

// What audio-only media shows in place of the empty picture: its cover, when
// the engine found one, with title and artist, centred.
Item {
    id: cover

    // The media item whose meta-data is shown.
    property var mediaPlayer: null

    // Shown only once the media has had a moment to open a picture, so a
    // video does not flash its title before its first frame.
    readonly property bool wanted: cover.mediaPlayer !== null && cover.mediaPlayer.source.length > 0
                                   && !cover.mediaPlayer.video.hasVideo

    visible: false

    onWantedChanged: {
        if (cover.wanted) {
            // Made the first time it is wanted, a start-up does not wait for
            // it; the picture loads while the cover waits to show.
            coverContent.active = true
            showTimer.restart()
        } else {
            showTimer.stop()
            cover.visible = false
        }
    }

    Timer {
        id: showTimer

        interval: 500
        onTriggered: cover.visible = cover.wanted
    }

    Loader {
        id: coverContent

        anchors.fill: parent
        active: false

        sourceComponent: Item {
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, 480)
                spacing: 8

                Image {
                    id: coverImage

                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: Math.min(256, cover.height / 2)
                    Layout.preferredHeight: Math.min(256, cover.height / 2)
                    Layout.bottomMargin: 16
                    visible: status === Image.Ready
                    fillMode: Image.PreserveAspectFit
                    asynchronous: true
                    smooth: true
                    source: cover.mediaPlayer ? cover.mediaPlayer.artworkUrl : ""
                }

                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    elide: Label.ElideMiddle
                    font.bold: true
                    font.pixelSize: 24
                    text: cover.mediaPlayer ? cover.mediaPlayer.title : ""
                }

                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    elide: Label.ElideRight
                    visible: text.length > 0
                    opacity: 0.7
                    font.pixelSize: 16
                    text: cover.mediaPlayer ? cover.mediaPlayer.artist : ""
                }
            }
        }
    }
}
