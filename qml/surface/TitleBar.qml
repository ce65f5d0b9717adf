import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Layouts 1.12

// The bar along the top of the window: the media's title and the button of
// the window's menu.
Frame {
    id: titleBar
    objectName: "mediaPlayerTitleBar"

    property string title: ""
    // With media loaded the bar is half transparent over the picture;
    // without, only its contents show.
    property bool mediaLoaded: false
    property color backgroundColor: "black"
    // What the bar's hover area reports: whether the pointer is over it.
    readonly property alias containsMouse: titleBarHover.containsMouse
    // The window's menu, to open from `area`, the button's area in the
    // window.
    signal menuRequested(rect area)

    topPadding: 0
    rightPadding: -4
    bottomPadding: 0
    leftPadding: 12
    topInset: 0
    rightInset: 0
    bottomInset: 0
    leftInset: 0

    background: Rectangle {
        anchors.fill: parent
        color: titleBar.backgroundColor
        opacity: titleBar.mediaLoaded ? 0.5 : 0

        MouseArea {
            id: titleBarHover

            anchors.fill: parent
            hoverEnabled: true
            preventStealing: true
        }
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Label {
            Layout.fillWidth: true
            Layout.preferredHeight: font.pixelSize
            font.bold: true
            font.pixelSize: 16
            verticalAlignment: Label.AlignVCenter
            elide: Label.ElideMiddle
            text: titleBar.mediaLoaded ? titleBar.title : qsTr("Untitled")
        }

        RoundButton {
            id: titleBarMenuButton
            objectName: "mediaPlayerTitleBarMenuButton"

            icon.name: "more_vert"
            flat: true
            focusPolicy: Qt.NoFocus
            onClicked: titleBar.menuRequested(mapToItem(null, 0, 0, width, height))
        }
    }
}
