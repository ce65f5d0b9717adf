import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Shapes 1.12

// What the window shows while no media is loaded: the logo, the button that
// media can be dropped on, the button that opens a file and those that open
// a folder or a location, and beside them the files opened lately, which
// play at a click. Both large buttons ask for a file.
Item {
    id: startScreen
    objectName: "mediaPlayerStartScreen"

    // Files are being dragged over the window: the drop button takes the
    // accent colour.
    property bool dragActive: false
    // The files opened lately, newest first, and those of them found
    // missing (shown, but not to be chosen).
    property var recentFiles: []
    property var missingFiles: []
    readonly property bool showsRecentFiles: startScreen.recentFiles.length > 0
    // How much of its bottom the tool bar covers: the buttons stay above it.
    property real bottomClearance: 0
    readonly property alias dropButton: startScreenDropButton
    readonly property alias openFolderButton: startScreenOpenFolderButton
    readonly property alias openLocationButton: startScreenOpenLocationButton
    readonly property alias recentFilesView: startScreenRecentFiles

    signal openRequested()
    signal openFolderRequested()
    signal openLocationRequested()
    // A recent file was chosen: the window opens and plays it.
    signal fileChosen(string path)

    // A file by its name, an address by the last part of its path, or its
    // host.
    function fileName(path) {
        var text = String(path)
        var address = startScreen.addressParts(text)
        if (!address)
            return text.substring(Math.max(text.lastIndexOf("/"), text.lastIndexOf("\\")) + 1)
        var parts = address[2].split("/").filter(function(part) { return part.length > 0 })
        if (parts.length === 0)
            return address[1]
        try {
            return decodeURIComponent(parts[parts.length - 1])
        } catch (error) {
            return parts[parts.length - 1]
        }
    }

    // Where it is: a file's folder, an address's host; so that two files of
    // one name are told apart.
    function folderName(path) {
        var text = String(path)
        var address = startScreen.addressParts(text)
        if (address)
            return address[1]
        var end = Math.max(text.lastIndexOf("/"), text.lastIndexOf("\\"))
        var folder = end > 0 ? text.substring(0, end) : text.substring(0, end + 1)
        return Qt.platform.os === "windows" ? folder.replace(/\//g, "\\") : folder
    }

    // The host and path of an address; null for a file.
    function addressParts(text) {
        var address = /^[A-Za-z][A-Za-z0-9+.-]+:\/\/([^\/?#]*)([^?#]*)/.exec(text)
        if (!address || /^file:/i.test(text))
            return null
        address[1] = address[1].replace(/^.*@/, "")
        return address
    }

    Label {
        id: startScreenLogo

        anchors.bottom: startScreenDropButton.top
        anchors.bottomMargin: 16
        anchors.horizontalCenter: startScreenDropButton.horizontalCenter
        font.bold: true
        font.pixelSize: 64
        text: "<font color='#FFC107'>ORV</font><font color='#F0F0F0'>ELLA</font>"
    }

    RoundButton {
        id: startScreenDropButton
        objectName: "mediaPlayerDropAreaButton"

        anchors.centerIn: parent
        // Beside the recent files, the two together centred.
        anchors.horizontalCenterOffset: startScreen.showsRecentFiles ? -(startScreenRecentPanel.width + 48) / 2 : 0
        // Centred, unless the buttons under it would reach the tool bar.
        anchors.verticalCenterOffset: -Math.max(0, startScreenDropButton.height / 2 + 16 + startScreenOpenButton.height
                                                   + 4 + startScreenOtherWays.height + 8
                                                   + startScreen.bottomClearance - startScreen.height / 2)
        topInset: 0
        rightInset: 0
        bottomInset: 0
        leftInset: 0
        width: 320
        height: 160
        radius: 0
        focusPolicy: Qt.NoFocus
        font.pixelSize: 16
        font.capitalization: Font.MixedCase
        display: RoundButton.TextUnderIcon
        icon.name: "vertical_align_bottom"
        icon.width: 96
        icon.height: 96
        text: qsTr("Drop audio or video file here...")

        Material.foreground: startScreen.dragActive ? startScreen.Material.accent : startScreen.Material.foreground

        onClicked: startScreen.openRequested()

        Shape {
            anchors.fill: parent
            asynchronous: true

            ShapePath {
                strokeWidth: 2
                strokeStyle: ShapePath.DashLine
                dashPattern: [4, 2]
                fillColor: "transparent"
                strokeColor: startScreenDropButton.Material.foreground
                startX: 0
                startY: 0

                PathLine { x: startScreenDropButton.width; y: 0 }
                PathLine { x: startScreenDropButton.width; y: startScreenDropButton.height }
                PathLine { x: 0; y: startScreenDropButton.height }
                PathLine { x: 0; y: 0 }
            }
        }
    }

    Button {
        id: startScreenOpenButton

        anchors.top: startScreenDropButton.bottom
        anchors.topMargin: 16
        anchors.horizontalCenter: startScreenDropButton.horizontalCenter
        topInset: 0
        bottomInset: 0
        width: 320
        height: 48
        focusPolicy: Qt.NoFocus
        font.pixelSize: 16
        font.capitalization: Font.MixedCase
        icon.name: "add"
        text: qsTr("Open audio or video file...")

        Material.background: Material.accent
        Material.foreground: "white"

        onClicked: startScreen.openRequested()
    }

    // The other ways in, small, under the open button.
    Row {
        id: startScreenOtherWays

        anchors.top: startScreenOpenButton.bottom
        anchors.topMargin: 4
        anchors.horizontalCenter: startScreenDropButton.horizontalCenter

        Button {
            id: startScreenOpenFolderButton

            width: 160
            flat: true
            focusPolicy: Qt.NoFocus
            font.pixelSize: 14
            font.capitalization: Font.MixedCase
            text: qsTr("Open folder...")

            onClicked: startScreen.openFolderRequested()
        }

        Button {
            id: startScreenOpenLocationButton

            width: 160
            flat: true
            focusPolicy: Qt.NoFocus
            font.pixelSize: 14
            font.capitalization: Font.MixedCase
            text: qsTr("Open location...")

            onClicked: startScreen.openLocationRequested()
        }
    }

    Item {
        id: startScreenRecentPanel

        anchors.left: startScreenDropButton.right
        anchors.leftMargin: 48
        anchors.top: startScreenLogo.top
        anchors.bottom: startScreenOpenButton.bottom
        width: 320
        visible: startScreen.showsRecentFiles

        Label {
            id: startScreenRecentTitle

            anchors.top: parent.top
            anchors.left: parent.left
            leftPadding: 16
            font.bold: true
            font.pixelSize: 16
            text: qsTr("Recent files")
        }

        ListView {
            id: startScreenRecentFiles

            anchors.top: startScreenRecentTitle.bottom
            anchors.topMargin: 8
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: startScreen.recentFiles

            ScrollIndicator.vertical: ScrollIndicator {}

            delegate: ItemDelegate {
                id: recentFile

                readonly property string name: startScreen.fileName(modelData)
                readonly property string folder: startScreen.folderName(modelData)

                width: ListView.view.width
                height: 52
                focusPolicy: Qt.NoFocus
                enabled: startScreen.missingFiles.indexOf(modelData) < 0
                text: recentFile.name

                contentItem: Column {
                    spacing: 2
                    opacity: recentFile.enabled ? 1 : 0.38

                    Label {
                        width: parent.width
                        font.pixelSize: 14
                        elide: Label.ElideMiddle
                        text: recentFile.name
                    }

                    Label {
                        width: parent.width
                        font.pixelSize: 12
                        elide: Label.ElideMiddle
                        opacity: 0.6
                        text: recentFile.folder
                    }
                }

                onClicked: startScreen.fileChosen(modelData)
            }
        }
    }
}
