import QtQuick 2.12
import QtQuick.Controls 2.12
import Korvo.Multimedia 1.0

// Whether interlaced video is deinterlaced: never, when the stream says it
// is interlaced, or always; the choice in force marked.
FittedMenu {
    id: deinterlacingMenu

    property int mode: VideoControl.DeinterlacingAutomatic

    signal modeChosen(int mode)

    readonly property var modes: [
        { value: VideoControl.DeinterlacingOff, text: qsTr("Off") },
        { value: VideoControl.DeinterlacingAutomatic, text: qsTr("Automatic") },
        { value: VideoControl.DeinterlacingOn, text: qsTr("On") }
    ]

    title: qsTr("Deinterlacing")

    Instantiator {
        id: deinterlacingMenuEntries

        model: deinterlacingMenu.modes
        delegate: Component {
            MenuItem {
                text: modelData.text
                icon.name: modelData.value === deinterlacingMenu.mode ? "radio_button_checked"
                                                                       : "radio_button_unchecked"
                onTriggered: deinterlacingMenu.modeChosen(modelData.value)
            }
        }
        onObjectAdded: deinterlacingMenu.insertEntry(deinterlacingMenuEntries, index, object)
    }
}
