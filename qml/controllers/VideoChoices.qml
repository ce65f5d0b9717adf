import QtQml 2.12
import Korvo.Multimedia 1.0

// The picture's aspect ratios and zooms on offer, in order and by name: the
// video menu lists them, the aspect and zoom keys step through them and the
// notice names the one they chose.
QtObject {
    id: choices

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
        for (var i = 0; i < choices.aspects.length; ++i) {
            if (choices.aspects[i].value === aspect)
                return choices.aspects[(i + 1) % choices.aspects.length].value
        }
        return MediaPlayer.AutomaticAspect
    }

    // Fit and fill in turn; from any other zoom, fit.
    function nextZoom(zoom) {
        return zoom === MediaPlayer.ZoomFit ? MediaPlayer.ZoomFill : MediaPlayer.ZoomFit
    }

    // The names the lists give `aspect` and `zoom`.
    function aspectName(aspect) {
        return choices.nameIn(choices.aspects, aspect)
    }

    function zoomName(zoom) {
        return choices.nameIn(choices.zooms, zoom)
    }

    function nameIn(list, value) {
        for (var i = 0; i < list.length; ++i) {
            if (list[i].value === value)
                return list[i].text
        }
        return ""
    }
}
