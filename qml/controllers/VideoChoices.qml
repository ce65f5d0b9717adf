import QtQml 2.12
import Korvo.Multimedia 1.0

// The picture's aspect ratios and zooms on offer, in order and by name: the
// video menu lists them, the aspect and zoom keys step through them and the
// notice names the one they chose.
QtObject {
    id: choices

    readonly property var aspects: [
        { value: VideoControl.AutomaticAspect, text: qsTr("Automatic") },
        { value: VideoControl.Aspect16x9, text: "16:9" },
        { value: VideoControl.Aspect4x3, text: "4:3" },
        { value: VideoControl.Aspect185x100, text: "1.85:1".replace(".", Qt.locale().decimalPoint) },
        { value: VideoControl.Aspect235x100, text: "2.35:1".replace(".", Qt.locale().decimalPoint) },
        { value: VideoControl.SquarePixels, text: qsTr("1:1 (square pixels)") }
    ]
    readonly property var zooms: [
        { value: VideoControl.ZoomFit, text: qsTr("Fit") },
        { value: VideoControl.ZoomFill, text: qsTr("Fill") },
        { value: VideoControl.Zoom50, text: "50 %" },
        { value: VideoControl.Zoom100, text: "100 %" },
        { value: VideoControl.Zoom200, text: "200 %" }
    ]

    // The aspect after `aspect`, round the whole list.
    function nextAspect(aspect) {
        for (var i = 0; i < choices.aspects.length; ++i) {
            if (choices.aspects[i].value === aspect)
                return choices.aspects[(i + 1) % choices.aspects.length].value
        }
        return VideoControl.AutomaticAspect
    }

    // Fit and fill in turn; from any other zoom, fit.
    function nextZoom(zoom) {
        return zoom === VideoControl.ZoomFit ? VideoControl.ZoomFill : VideoControl.ZoomFit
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
