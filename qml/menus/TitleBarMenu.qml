import QtQuick 2.12
import QtQuick.Controls 2.12

// The title bar's menu: open a file, a folder or a location, the recent
// files, close the media. It opens over the lower edge of the button it is
// given the area of, its right edge 4 pixels left of the button's.
FittedMenu {
    id: titleBarMenu
    objectName: "mediaPlayerTitleBarContextMenu"

    // The recent files come from it.
    property var history: null
    readonly property alias recentFilesMenu: titleBarRecentFilesMenu

    signal openRequested()
    signal openFolderRequested()
    signal openLocationRequested()
    signal fileChosen(string path)
    signal closeRequested()

    x: titleBarMenu.anchorArea.x + titleBarMenu.anchorArea.width - titleBarMenu.width - 4
    y: titleBarMenu.anchorArea.y + titleBarMenu.anchorArea.height - 4
    minimumWidth: 224

    MenuItem {
        text: qsTr("Open audio or video file...")
        onClicked: titleBarMenu.openRequested()
    }

    MenuItem {
        text: qsTr("Open folder...")
        onClicked: titleBarMenu.openFolderRequested()
    }

    MenuItem {
        text: qsTr("Open location...")
        onClicked: titleBarMenu.openLocationRequested()
    }

    RecentFilesMenu {
        id: titleBarRecentFilesMenu
        objectName: "mediaPlayerRecentFilesMenu"

        maximumWidth: titleBarMenu.maximumWidth
        history: titleBarMenu.history
        onFileChosen: titleBarMenu.fileChosen(path)
    }

    MenuItem {
        text: qsTr("Close media file")
        onClicked: titleBarMenu.closeRequested()
    }
}
