import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Dialogs 1.3 as Dialogs
import QtQuick.Layouts 1.12

// Saves the playlist: asks where, in a file dialog, writes an extended M3U8
// there through the media item and says so when that failed. The file that
// was there stays as it was then.
Item {
    id: flow

    property var mediaPlayer: null
    property alias folder: flowFinder.folder
    // Why the last save failed; empty after one that worked.
    property string errorText: ""
    readonly property alias finderVisible: flowFinder.visible

    // The playlist was written to `path`.
    signal saved(string path)

    function open() {
        if (!flowFinder.visible)
            flowFinder.open()
    }

    // `url` (a file URL or a path) gets the ".m3u8" it lacks.
    function targetOf(url) {
        var text = String(url)
        return /\.m3u8$/i.test(text) ? text : text + ".m3u8"
    }

    function save(url) {
        if (!flow.mediaPlayer)
            return false
        var target = flow.targetOf(url)
        flow.errorText = ""
        if (!flow.mediaPlayer.savePlaylist(target))
            return false
        flowError.close()
        flow.saved(target)
        return true
    }

    Connections {
        target: flow.mediaPlayer
        function onPlaylistSaveFailed(path, reason) {
            flow.errorText = qsTr("The playlist could not be saved to %1: %2").arg(path).arg(reason)
            flowError.open()
        }
    }

    Dialogs.FileDialog {
        id: flowFinder

        title: qsTr("Save playlist")
        selectExisting: false
        selectFolder: false
        selectMultiple: false
        defaultSuffix: "m3u8"
        nameFilters: [qsTr("Playlist (*.m3u8)")]
        onAccepted: flow.save(flowFinder.fileUrl)
    }

    Dialog {
        id: flowError

        parent: flow.parent
        x: parent ? (parent.width - width) / 2 : 0
        y: parent ? (parent.height - height) / 3 : 0
        width: parent ? Math.min(480, parent.width - 32) : 480
        modal: true
        title: qsTr("Save playlist")
        standardButtons: Dialog.NoButton

        Label {
            width: parent.width
            wrapMode: Label.Wrap
            textFormat: Text.PlainText
            text: flow.errorText
        }

        footer: DialogButtonBox {
            Button {
                flat: true
                text: qsTr("Close")
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
            }
        }
    }
}
