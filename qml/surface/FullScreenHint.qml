import QtQuick 2.12
import QtQuick.Controls 2.12

// Tells how to leave full screen; the window shows it while full screen,
// below where the title bar comes in.
Frame {
    Label {
        text: qsTr("Press %1 to exit full screen").arg("<b>Esc</b>")
    }
}
