import QtQuick 2.12
import QtQuick.Controls 2.12
import QtQuick.Controls.Material 2.12
import Korvo.Multimedia 1.0
import "../controllers"

// The time under the pointer, shown above the seek bar while the pointer
// rests on it, with a small picture of the media there where it has one.
// Fills the bar it belongs to; it takes no input from it.
Item {
    id: seekBarPreview

    property Slider slider: null
    // The media shown, and what the preview needs to know of it.
    property string source: ""
    property bool hasVideo: false
    property real duration: 0
    // The media's chapters, a model with "name" and "time" roles; the one
    // under the pointer is named above the time.
    property var chapters: null
    // Turns milliseconds into the text shown under the picture.
    property var formatTime: function(ms) { return String(ms) }

    // The picture only for local video: a second reader of a network stream
    // would cost the main one its bandwidth.
    readonly property bool available: {
        if (!seekBarPreview.hasVideo)
            return false
        var source = seekBarPreview.source
        return source.length > 0 && (/^file:/i.test(source) || !/^[A-Za-z][A-Za-z0-9+.-]+:/.test(source))
    }
    // The time under the pointer shows for any media the bar can seek in,
    // the picture with it where there is one.
    readonly property bool timeShown: seekBarPreviewHover.hovered && seekBarPreview.slider !== null
                                      && seekBarPreview.slider.enabled && seekBarPreview.duration > 0
    readonly property bool shown: seekBarPreview.timeShown && seekBarPreview.available
    // The time under the pointer, where the slider's handle would stand.
    readonly property real hoveredTime: {
        if (!seekBarPreview.slider)
            return 0
        var slider = seekBarPreview.slider
        var handleWidth = slider.handle ? slider.handle.width : 0
        var travel = Math.max(1, slider.availableWidth - handleWidth)
        var ratio = (seekBarPreviewHover.point.position.x - slider.leftPadding - handleWidth / 2) / travel
        ratio = Math.max(0, Math.min(1, ratio))
        return Math.round(ratio * seekBarPreview.duration)
    }
    // The chapter that holds the time under the pointer, -1 for none: the
    // last that starts before it, as the media item counts them.
    readonly property int hoveredChapter: {
        for (var i = seekBarPreviewChapters.count - 1; i >= 0; --i) {
            var chapter = seekBarPreviewChapters.objectAt(i)
            if (chapter && seekBarPreview.hoveredTime >= chapter.time)
                return i
        }
        return -1
    }
    readonly property string hoveredChapterName: seekBarPreview.hoveredChapter >= 0
                                                 ? seekBarPreviewNaming.name(
                                                       seekBarPreviewChapters.objectAt(
                                                           seekBarPreview.hoveredChapter).name,
                                                       seekBarPreview.hoveredChapter)
                                                 : ""
    readonly property alias picture: seekBarPreviewPicture

    ChapterNaming {
        id: seekBarPreviewNaming
    }

    Instantiator {
        id: seekBarPreviewChapters

        model: seekBarPreview.chapters
        delegate: QtObject {
            readonly property real time: model.time
            readonly property string name: model.name
        }
    }

    HoverHandler {
        id: seekBarPreviewHover
    }

    // The second engine player follows the pointer only while shown; it is
    // made at the first hover.
    function follow() {
        if (seekBarPreview.shown)
            seekBarPreviewPicture.position = seekBarPreview.hoveredTime
    }

    onHoveredTimeChanged: seekBarPreview.follow()
    onShownChanged: seekBarPreview.follow()

    Rectangle {
        id: seekBarPreviewFrame

        readonly property real pointerX: seekBarPreviewHover.point.position.x

        objectName: "frame"
        // With a picture, once the first one is there.
        visible: seekBarPreview.available ? seekBarPreview.shown && seekBarPreviewPicture.pictureTime >= 0
                                          : seekBarPreview.timeShown
        width: seekBarPreview.available ? seekBarPreviewPicture.width + 4
                                        : Math.min(240, Math.max(seekBarPreviewTime.implicitWidth,
                                                                 seekBarPreview.hoveredChapterName.length > 0
                                                                 ? seekBarPreviewChapter.implicitWidth : 0) + 16)
        height: seekBarPreviewPicture.height + seekBarPreviewTime.height + 8
                + (seekBarPreview.hoveredChapterName.length > 0 ? seekBarPreviewChapter.height + 2 : 0)
        x: Math.max(0, Math.min(seekBarPreview.width - width, pointerX - width / 2))
        y: -height - 8
        z: 10
        color: "#202020"
        border.color: Qt.rgba(1, 1, 1, 0.25)
        radius: 2

        SeekPreview {
            id: seekBarPreviewPicture

            x: 2
            y: 2
            visible: seekBarPreview.available
            width: seekBarPreview.available ? 192 : 0
            height: seekBarPreview.available ? 108 : 0
            maximumPictureSize: Qt.size(192, 108)
            source: seekBarPreview.available ? seekBarPreview.source : ""
        }

        Label {
            id: seekBarPreviewChapter

            objectName: "chapterName"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: seekBarPreviewPicture.bottom
            anchors.topMargin: 2
            width: Math.min(implicitWidth, parent.width - 8)
            visible: seekBarPreview.hoveredChapterName.length > 0
            elide: Label.ElideRight
            textFormat: Text.PlainText
            font.pixelSize: 12
            text: seekBarPreview.hoveredChapterName
        }

        Label {
            id: seekBarPreviewTime

            objectName: "time"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: seekBarPreview.hoveredChapterName.length > 0 ? seekBarPreviewChapter.bottom
                                                                       : seekBarPreviewPicture.bottom
            anchors.topMargin: 2
            font.pixelSize: 12
            text: seekBarPreview.formatTime(seekBarPreview.hoveredTime)
        }
    }
}
