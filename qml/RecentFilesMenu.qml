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

    function fileName(path) {
        var text = String(path)
        return text.substring(Math.max(text.lastIndexOf("/"), text.lastIndexOf("\\")) + 1)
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
