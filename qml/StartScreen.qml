import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Shapes 1.12

// What the window shows while no media is loaded: the logo, the button that
// media can be dropped on and the button that opens a file. Both buttons ask
// for a file.
Item {
    id: startScreen

    // Files are being dragged over the window: the drop button takes the
    // accent colour.
    property bool dragActive: false
    readonly property alias dropButton: startScreenDropButton

    signal openRequested()

    Label {
        anchors.bottom: startScreenDropButton.top
        anchors.bottomMargin: 16
        anchors.horizontalCenter: startScreenDropButton.horizontalCenter
        font.bold: true
        font.pixelSize: 64
        text: "<font color='#FFC107'>ORV</font><font color='#F0F0F0'>ELLA</font>"
    }

    RoundButton {
        id: startScreenDropButton

        anchors.centerIn: parent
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
}
