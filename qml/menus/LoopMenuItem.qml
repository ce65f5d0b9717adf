import QtQuick 2.12
import QtQuick.Controls 2.12

// The A-B loop for the mouse, as its key does: the first choice sets the
// loop's start, the second its end, the third clears it.
MenuItem {
    id: loopMenuItem

    // Milliseconds, -1 for a point not set.
    property real loopStart: -1
    property real loopEnd: -1

    signal markRequested()

    text: loopMenuItem.loopStart < 0 ? qsTr("Set loop start")
                                     : loopMenuItem.loopEnd < 0 ? qsTr("Set loop end") : qsTr("Clear A-B loop")
    onTriggered: loopMenuItem.markRequested()
}
