import QtQuick 2.12
import QtQuick.Dialogs 1.3

// The window's file dialogs; each reports what the user chose. They start
// in the folder the window gives them (home until it knows one), and report
// each folder the first one comes to show.
Item {
    id: dialogs
    objectName: "mediaPlayerFileDialogs"

    // Patterns of the subtitle files the player reads.
    property var subtitleNameFilters: []
    // Patterns of the playlist files it opens, offered beside all files by
    // the two dialogs that open media.
    property var playlistNameFilters: []
    // Patterns of the audio and video files, the ones a folder opens.
    property var mediaFileNameFilters: []
    readonly property var mediaNameFilters: [qsTr("All files (*)"),
                                             qsTr("Audio and video files (%1)").arg(dialogs.mediaFileNameFilters.join(" ")),
                                             qsTr("Playlists (%1)").arg(dialogs.playlistNameFilters.join(" "))]
    // The folder they show, as a file URL; empty for none known.
    property url folder: ""
    // Set while the dialog is given the folder: that is no folder it came to.
    property bool givingFolder: false
    // Whether one of them shows.
    readonly property bool showing: openMediaDialog.visible || addMediaDialog.visible
                                    || addAudioTrackDialog.visible || addSubtitlesDialog.visible
                                    || openFolderDialog.visible

    // Files to open and play, and files to add to the playlist, as file URLs.
    signal mediaChosen(var urls)
    signal playlistFilesChosen(var urls)
    signal audioTrackChosen(string url)
    signal subtitlesChosen(string url)
    // A folder to open and play, as a file URL.
    signal folderChosen(string url)
    // The folder the dialogs show now.
    signal folderShown(url folder)

    // Given, not bound: the dialog moves on by itself, and the window hears
    // of it.
    function showFolder() {
        var folder = String(dialogs.folder).length > 0 ? dialogs.folder : openMediaDialog.shortcuts.home
        if (String(openMediaDialog.folder) === String(folder))
            return
        dialogs.givingFolder = true
        openMediaDialog.folder = folder
        dialogs.givingFolder = false
    }

    function urls(dialog) {
        var list = []
        for (var i = 0; i < dialog.fileUrls.length; ++i)
            list.push(dialog.fileUrls[i].toString())
        return list
    }

    // Each opens its dialog unless it shows already.
    function openMedia() {
        if (!openMediaDialog.visible)
            openMediaDialog.open()
    }

    function addToPlaylist() {
        if (!addMediaDialog.visible)
            addMediaDialog.open()
    }

    function openFolder() {
        if (!openFolderDialog.visible)
            openFolderDialog.open()
    }

    function addAudioTrack() {
        if (!addAudioTrackDialog.visible)
            addAudioTrackDialog.open()
    }

    function addSubtitles() {
        if (!addSubtitlesDialog.visible)
            addSubtitlesDialog.open()
    }

    onFolderChanged: dialogs.showFolder()
    // Home, until the window knows a folder: it hears of that too.
    Component.onCompleted: {
        dialogs.showFolder()
        if (String(dialogs.folder).length === 0)
            dialogs.folderShown(openMediaDialog.folder)
    }

    FileDialog {
        id: openMediaDialog
        objectName: "mediaFinder"

        title: qsTr("Open audio or video file(s)")
        selectExisting: true
        selectFolder: false
        selectMultiple: true
        nameFilters: dialogs.mediaNameFilters

        onAccepted: {
            if (openMediaDialog.fileUrls.length > 0)
                dialogs.mediaChosen(dialogs.urls(openMediaDialog))
        }
        onFolderChanged: {
            if (!dialogs.givingFolder && String(openMediaDialog.folder) !== String(dialogs.folder))
                dialogs.folderShown(openMediaDialog.folder)
        }
    }

    FileDialog {
        id: addMediaDialog
        objectName: "mediaFinder2"

        title: qsTr("Add audio or video file(s) to playlist")
        folder: openMediaDialog.folder
        selectExisting: true
        selectFolder: false
        selectMultiple: true
        nameFilters: dialogs.mediaNameFilters

        onAccepted: {
            if (addMediaDialog.fileUrls.length > 0)
                dialogs.playlistFilesChosen(dialogs.urls(addMediaDialog))
        }
    }

    FileDialog {
        id: addAudioTrackDialog
        objectName: "audioTrackFinder"

        title: qsTr("Add audio track to current media")
        folder: openMediaDialog.folder
        selectExisting: true
        selectFolder: false
        selectMultiple: false
        nameFilters: [qsTr("Audio Track (*.ac3)"), qsTr("All files (*)")]

        onAccepted: dialogs.audioTrackChosen(addAudioTrackDialog.fileUrl.toString())
    }

    FileDialog {
        id: addSubtitlesDialog
        objectName: "subtitlesFinder"

        title: qsTr("Add subtitles to current media")
        folder: openMediaDialog.folder
        selectExisting: true
        selectFolder: false
        selectMultiple: false
        nameFilters: [qsTr("Subtitles (%1)").arg(dialogs.subtitleNameFilters.join(" ")), qsTr("All files (*)")]

        onAccepted: dialogs.subtitlesChosen(addSubtitlesDialog.fileUrl.toString())
    }

    FileDialog {
        id: openFolderDialog
        objectName: "folderFinder"

        title: qsTr("Open folder")
        folder: openMediaDialog.folder
        selectExisting: true
        selectFolder: true
        selectMultiple: false

        onAccepted: dialogs.folderChosen(openFolderDialog.fileUrl.toString())
    }
}
