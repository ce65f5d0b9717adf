import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Dialogs 1.3 as Dialogs
import QtQuick.Layouts 1.12

// Saves the playlist: asks where, in a file dialog, asks for the playlist
// to be written there, and says so when that failed (showFailure). The file
// that was there stays as it was then.
Item {
    id: flow
    objectName: "mediaPlayerSavePlaylistDialog"

    property alias folder: flowFinder.folder
    // Why the last save failed; empty after a save asked for since.
    property string errorText: ""
    readonly property alias finderVisible: flowFinder.visible
    readonly property bool showing: flowFinder.visible || flowError.visible

    // The playlist is to be written to `path`, a file URL ending in ".m3u8".
    signal saveRequested(string path)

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
        flowError.close()
        flow.errorText = ""
        flow.saveRequested(flow.targetOf(url))
    }

    // Writing to `path` failed for `reason`, which the media item gives in
    // English, as the catalogue holds it.
    function showFailure(path, reason) {
        flow.errorText = qsTr("The playlist could not be saved to %1: %2").arg(path)
                                                                         .arg(qsTranslate("PlaylistWriter", reason))
        flowError.open()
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
