import QtQuick 2.12
import QtQuick.Controls 2.12

// The files opened lately, newest first (RecentFilesRecorder adds them); a
// file that is not there (a drive unplugged) is shown but cannot be chosen,
// until it is found again.
FittedMenu {
    id: recentFiles

    property var history: null

    // A file was chosen: the window opens and plays it.
    signal fileChosen(string path)

    // A file by its name; an address by the last part of its path and its
    // host ("index.m3u8 (example.com)"), or its host alone.
    function fileName(path) {
        var text = String(path)
        var address = /^[A-Za-z][A-Za-z0-9+.-]*:\/\/([^\/?#]*)([^?#]*)/.exec(text)
        if (!address || /^file:/i.test(text))
            return text.substring(Math.max(text.lastIndexOf("/"), text.lastIndexOf("\\")) + 1)
        var host = address[1].replace(/^.*@/, "")
        var parts = address[2].split("/").filter(function(part) { return part.length > 0 })
        if (parts.length === 0)
            return host
        var last = parts[parts.length - 1]
        try {
            last = decodeURIComponent(last)
        } catch (error) {
            // Not valid percent-encoding: shown as it came.
        }
        return last + " (" + host + ")"
    }

    title: qsTr("Recent files")
    // Each time it shows, the list is read again (another window may have
    // added to it) and its files are looked for; the answers come later.
    onAboutToShow: {
        if (recentFiles.history)
            recentFiles.history.checkRecentFiles()
    }

    Instantiator {
        id: recentFilesEntries

        model: recentFiles.history ? recentFiles.history.recentFiles : []
        delegate: Component {
            MenuItem {
                text: recentFiles.fileName(modelData)
                enabled: recentFiles.history.missingFiles.indexOf(modelData) < 0
                onTriggered: recentFiles.fileChosen(modelData)
            }
        }
        onObjectAdded: recentFiles.insertEntry(recentFilesEntries, index, object)
        onObjectRemoved: recentFiles.removeItem(object)
    }

    MenuItem {
        text: qsTr("No recent files")
        enabled: false
        visible: !recentFiles.history || recentFiles.history.recentFiles.length === 0
        height: visible ? implicitHeight : 0
    }

    MenuSeparator {
        leftPadding: 4
        rightPadding: 4
    }

    MenuItem {
        text: qsTr("Clear list")
        icon.name: "close"
        enabled: recentFiles.history !== null && recentFiles.history.recentFiles.length > 0
        onTriggered: recentFiles.history.clearRecentFiles()
    }
}
