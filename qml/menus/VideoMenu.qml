import QtQuick 2.12
import QtQuick.Controls 2.12
import Korvo.Multimedia 1.0

// The picture's aspect ratio and zoom, the ones in force marked. The aspect
// and zoom keys step through the same lists.
FittedMenu {
    id: videoMenu

    property int aspect: MediaPlayer.AutomaticAspect
    property int zoom: MediaPlayer.ZoomFit
    readonly property alias aspectMenu: videoAspectMenu
    readonly property alias zoomMenu: videoZoomMenu

    signal aspectChosen(int aspect)
    signal zoomChosen(int zoom)

    readonly property var aspects: [
        { value: MediaPlayer.AutomaticAspect, text: qsTr("Automatic") },
        { value: MediaPlayer.Aspect16x9, text: "16:9" },
        { value: MediaPlayer.Aspect4x3, text: "4:3" },
        { value: MediaPlayer.Aspect185x100, text: "1.85:1".replace(".", Qt.locale().decimalPoint) },
        { value: MediaPlayer.Aspect235x100, text: "2.35:1".replace(".", Qt.locale().decimalPoint) },
        { value: MediaPlayer.SquarePixels, text: qsTr("1:1 (square pixels)") }
    ]
    readonly property var zooms: [
        { value: MediaPlayer.ZoomFit, text: qsTr("Fit") },
        { value: MediaPlayer.ZoomFill, text: qsTr("Fill") },
        { value: MediaPlayer.Zoom50, text: "50 %" },
        { value: MediaPlayer.Zoom100, text: "100 %" },
        { value: MediaPlayer.Zoom200, text: "200 %" }
    ]

    // The aspect after `aspect`, round the whole list.
    function nextAspect(aspect) {
        for (var i = 0; i < videoMenu.aspects.length; ++i) {
            if (videoMenu.aspects[i].value === aspect)
                return videoMenu.aspects[(i + 1) % videoMenu.aspects.length].value
        }
        return MediaPlayer.AutomaticAspect
    }

    // Fit and fill in turn; from any other zoom, fit.
    function nextZoom(zoom) {
        return zoom === MediaPlayer.ZoomFit ? MediaPlayer.ZoomFill : MediaPlayer.ZoomFit
    }

    // The names the lists give `aspect` and `zoom`.
    function aspectName(aspect) {
        return videoMenu.nameIn(videoMenu.aspects, aspect)
    }

    function zoomName(zoom) {
        return videoMenu.nameIn(videoMenu.zooms, zoom)
    }

    function nameIn(list, value) {
        for (var i = 0; i < list.length; ++i) {
            if (list[i].value === value)
                return list[i].text
        }
        return ""
    }

    // What the keys choose: the aspect or the zoom after the one in force.
    function stepAspect() {
        videoMenu.aspectChosen(videoMenu.nextAspect(videoMenu.aspect))
    }

    function stepZoom() {
        videoMenu.zoomChosen(videoMenu.nextZoom(videoMenu.zoom))
    }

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
