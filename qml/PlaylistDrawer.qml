import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import QtQuick.Layouts 1.12

// The playlist as a numbered list of titles: a click on an entry chooses it
// and closes the drawer, an entry's own close button (shown while the
// pointer is over it) removes it, and the button below adds files.
Drawer {
    id: drawer

    // The entries' titles, in order.
    property var entries: []
    readonly property alias view: drawerView

    signal entryChosen(int index)
    signal entryRemoved(int index)
    signal addRequested()

    width: 400

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 2
            Layout.rightMargin: -6
            spacing: 0

            Label {
                Layout.fillWidth: true
                Layout.preferredHeight: font.pixelSize
                font.bold: true
                font.pixelSize: 16
                verticalAlignment: Label.AlignVCenter
                text: qsTr("Playlist")
            }

            RoundButton {
                icon.name: "close"
                flat: true
                padding: 0
                topInset: 0
                rightInset: 0
                bottomInset: 0
                leftInset: 0
                onClicked: drawer.close()
            }
        }

        ListView {
            id: drawerView

            Layout.fillWidth: true
            Layout.fillHeight: true
            orientation: ListView.Vertical
            model: drawer.entries
            cacheBuffer: drawerView.height
            clip: true

            delegate: ItemDelegate {
                id: playlistEntry

                width: parent ? parent.width : 0
                height: 24

                onClicked: {
                    drawer.entryChosen(index)
                    drawer.close()
                }

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    spacing: 2

                    Item {
                        Layout.preferredWidth: 32
                        Layout.fillHeight: true
                        opacity: 0.5

                        Label {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: 2
                            font.pixelSize: 14
                            text: index + 1
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                        Layout.preferredHeight: playlistEntry.font.pixelSize

                        Label {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: 2
                            font.pixelSize: 14
                            elide: Label.ElideMiddle
                            text: modelData
                        }
                    }

                    RoundButton {
                        Layout.preferredWidth: 16
                        Layout.preferredHeight: 16
                        Layout.topMargin: 2
                        icon.name: "close"
                        flat: true
                        padding: 0
                        topInset: 0
                        rightInset: 0
                        bottomInset: 0
                        leftInset: 0
                        visible: playlistEntry.hovered
                        onClicked: drawer.entryRemoved(index)
                    }
                }

                Rectangle {
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.leftMargin: 4
                    anchors.right: parent.right
                    height: 1
                    opacity: 0.25
                    color: "grey"
                }
            }

            Label {
                anchors.centerIn: parent
                visible: drawerView.count < 1
                font.bold: true
                font.pixelSize: 16
                color: "grey"
                text: qsTr("Playlist is empty")
            }
        }

        Button {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            padding: 0
            topInset: 0
            rightInset: 0
            bottomInset: 0
            leftInset: 0
            icon.name: "add"
            font.capitalization: Font.MixedCase
            text: qsTr("Add audio or video file to playlist...")

            Material.background: Material.accent
            Material.foreground: "white"

            onClicked: drawer.addRequested()
        }
    }
}
