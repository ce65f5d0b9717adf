import QtQml 2.12
import Korvo.Multimedia 1.0

// Every road by which files come in: the dialogs, drops, the command line,
// the desktop and a second start. Folders among the sources stand for their
// media files, which are read off the GUI thread; then every source joins
// the playlist at once and, when asked, the first of them plays.
QtObject {
    id: intake

    // The media item the files join.
    required property var mediaPlayer
    // Patterns of the audio and video files, the ones a folder brings.
    readonly property var nameFilters: intakeFolderReader.nameFilters
    // Whether each reading of the folder reader plays what it brings.
    property var readings: ({})

    readonly property FolderReader folderReader: FolderReader {
        id: intakeFolderReader

        onFinished: {
            var play = intake.readings[request]
            delete intake.readings[request]
            var position = intake.append(sources)
            if (play && sources.length > 0)
                intake.mediaPlayer.play(position)
        }
    }

    // Adds the sources (paths or file URLs, folders among them); with `play`
    // the first of them plays.
    function add(sources, play) {
        intake.readings[intakeFolderReader.read(sources)] = play
    }

    // Appends every source and returns the position of the first: the
    // playlist's length before the appends.
    function append(sources) {
        var position = intake.mediaPlayer.playlistModel.count
        for (var i = 0; i < sources.length; ++i)
            intake.mediaPlayer.appendMedia(String(sources[i]))
        return position
    }

    // Subtitle files dropped while a video plays join that video, the last
    // of them selected; returns the other sources.
    function addDroppedSubtitles(sources) {
        var others = []
        for (var i = 0; i < sources.length; ++i) {
            var source = String(sources[i])
            if (intake.mediaPlayer.video.hasVideo && intake.mediaPlayer.isSubtitleFile(source))
                intake.mediaPlayer.addSubtitles(source, true)
            else
                others.push(source)
        }
        return others
    }
}
