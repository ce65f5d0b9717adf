import QtQuick 2.12

// The media's subtitle tracks and the entry that adds a subtitle file. It
// opens above the button it is given the area of, right edges aligned.
TrackMenu {
    objectName: "mediaPlayerSubtitlesContextMenu"
    x: anchorArea.x + anchorArea.width - width
    y: anchorArea.y - height - 2
    minimumWidth: 200
    spacing: 0
    placeholder: qsTr("No subtitles available")
    addText: qsTr("Add subtitles...")
}
