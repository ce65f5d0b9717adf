import QtQuick 2.12
import QtQuick.Controls 2.12
import Korvo.Multimedia 1.0
import "../controllers"

// The picture's aspect ratio and zoom, the ones in force marked. The aspect
// and zoom keys step through the same lists.
FittedMenu {
    id: videoMenu

    property int aspect: VideoControl.AutomaticAspect
    property int zoom: VideoControl.ZoomFit
    readonly property alias aspectMenu: videoAspectMenu
    readonly property alias zoomMenu: videoZoomMenu

    signal aspectChosen(int aspect)
    signal zoomChosen(int zoom)

    readonly property var aspects: videoChoices.aspects
    readonly property var zooms: videoChoices.zooms
    readonly property VideoChoices videoChoices: VideoChoices {}

    title: qsTr("Video")

    FittedMenu {
        id: videoAspectMenu

        maximumWidth: videoMenu.maximumWidth
        title: qsTr("Aspect ratio")

        Instantiator {
            id: videoAspectEntries

            model: videoMenu.aspects
            delegate: Component {
                MenuItem {
                    text: modelData.text
                    icon.name: modelData.value === videoMenu.aspect ? "radio_button_checked"
                                                                     : "radio_button_unchecked"
                    onTriggered: videoMenu.aspectChosen(modelData.value)
                }
            }
            onObjectAdded: videoAspectMenu.insertEntry(videoAspectEntries, index, object)
        }
    }

    FittedMenu {
        id: videoZoomMenu

        maximumWidth: videoMenu.maximumWidth
        title: qsTr("Zoom")

        Instantiator {
            id: videoZoomEntries

            model: videoMenu.zooms
            delegate: Component {
                MenuItem {
                    text: modelData.text
                    icon.name: modelData.value === videoMenu.zoom ? "radio_button_checked"
                                                                   : "radio_button_unchecked"
                    onTriggered: videoMenu.zoomChosen(modelData.value)
                }
            }
            onObjectAdded: videoZoomMenu.insertEntry(videoZoomEntries, index, object)
        }
    }
}
