import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Korvo.Multimedia 1.0

// The player's window without its controls: the same size, colours and
// picture item, playing the file named on the command line.
ApplicationWindow {
    width: 1024
    height: 640
    color: "#0B0B0B"
    visible: true

    Material.theme: Material.Dark

    MediaPlayer {
        id: player

        anchors.fill: parent
        fillColor: "black"
    }

    Component.onCompleted: player.play(commandLine.singleFile)
}
