import QtQuick 2.12

// The media's audio tracks and the entry that adds an audio track file; a
// sub-menu of the settings menu.
TrackMenu {
    title: qsTr("Audio Tracks")
    placeholder: qsTr("No audio tracks available")
    addText: qsTr("Add audio track...")
}
