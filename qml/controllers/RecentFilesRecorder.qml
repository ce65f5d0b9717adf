import QtQml 2.12
import QtQuick 2.12

// Adds every file that starts to play to the recent files of the history,
// whichever way it came in.
QtObject {
    id: recorder

    property var mediaPlayer: null
    property var history: null
    // The file last seen playing.
    property string lastSource: ""

    // The media item may already have moved on when a notification of its
    // change arrives: whichever notification first shows a new file counts.
    function noteSource() {
        var source = recorder.mediaPlayer ? recorder.mediaPlayer.source : ""
        if (source === recorder.lastSource)
            return
        recorder.lastSource = source
        if (recorder.history && source.length > 0)
            recorder.history.addRecentFile(source)
    }

    readonly property Connections follow: Connections {
        target: recorder.mediaPlayer
        function onSourceChanged() { recorder.noteSource() }
        function onPlayingChanged() { recorder.noteSource() }
        function onTimeChanged() { recorder.noteSource() }
        // A file whose meta-data takes long to read shows itself first by
        // its length.
        function onDurationChanged() { recorder.noteSource() }
        function onSeekableChanged() { recorder.noteSource() }
    }
}
