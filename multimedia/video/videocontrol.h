#ifndef KORVO_VIDEOCONTROL_H
#define KORVO_VIDEOCONTROL_H

#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtCore/QScopedPointer>
#include <QtCore/QSize>

namespace Korvo {

class MediaPlayer;
class VideoControlPrivate;

// The picture of the entry the item plays: how it is shown (its shape, its
// size, deinterlacing, where subtitles stay clear of the controls), stepping
// through it, and snapshots of it. The item's `video`.
class VideoControl : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY hasVideoChanged)
    Q_PROPERTY(VideoAspect aspect READ aspect WRITE setAspect NOTIFY aspectChanged)
    Q_PROPERTY(VideoZoom zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(Deinterlacing deinterlacing READ deinterlacing WRITE setDeinterlacing NOTIFY deinterlacingChanged)
    Q_PROPERTY(bool canStepBackward READ canStepBackward CONSTANT)
    Q_PROPERTY(qreal subtitleMargin READ subtitleMargin WRITE setSubtitleMargin NOTIFY subtitleMarginChanged)

public:
    // The shape the picture is shown at: its own (as the stream says), a
    // fixed display aspect ratio, or its stored pixels taken as square.
    enum VideoAspect : quint8 {
        AutomaticAspect = 0,
        Aspect16x9 = 1,
        Aspect4x3 = 2,
        Aspect185x100 = 3,
        Aspect235x100 = 4,
        SquarePixels = 5
    };
    Q_ENUM(VideoAspect)

    // The picture's size in the item: all of it inside (fit), the item
    // covered with the rest cropped (fill), or a share of its own size.
    enum VideoZoom : quint8 {
        ZoomFit = 0,
        ZoomFill = 1,
        Zoom50 = 2,
        Zoom100 = 3,
        Zoom200 = 4
    };
    Q_ENUM(VideoZoom)

    // Automatic deinterlaces only video the stream flags as interlaced.
    enum Deinterlacing : quint8 {
        DeinterlacingOff = 0,
        DeinterlacingAutomatic = 1,
        DeinterlacingOn = 2
    };
    Q_ENUM(Deinterlacing)

    explicit VideoControl(MediaPlayer *player);
    ~VideoControl() override;

    // Whether a picture is shown.
    bool hasVideo() const;

    // Both hold until another entry starts; snapshots keep the picture as
    // decoded.
    VideoAspect aspect() const;
    void setAspect(VideoAspect aspect);
    VideoZoom zoom() const;
    void setZoom(VideoZoom zoom);

    Deinterlacing deinterlacing() const;
    void setDeinterlacing(Deinterlacing mode);

    // Whether the previous picture can be shown exactly: the engine's seeks
    // land a picture early but on key frames, so never.
    bool canStepBackward() const { return false; }

    // The band along the item's bottom edge (item pixels) that subtitles
    // stay above, as controls laid over the picture come and go; 0 leaves
    // them where the media puts them.
    qreal subtitleMargin() const;
    void setSubtitleMargin(qreal margin);

    // Shows the next picture and holds there, pausing first if playing.
    Q_INVOKABLE void stepForward();
    // Saves the picture on show as a PNG in the user's pictures folder and
    // returns its path; empty, with nothing written, without a picture.
    Q_INVOKABLE QString takeSnapshot();

    // The scene graph's sync (GUI thread blocked) placed the picture at
    // `picture` in the item, from a buffer of `stored` pixels: the part the
    // band covers is worked out, and given to the engine on the GUI thread.
    void placeSubtitles(const QRect &picture, const QSize &stored);

Q_SIGNALS:
    void hasVideoChanged();
    void aspectChanged();
    void zoomChanged();
    void deinterlacingChanged();
    void subtitleMarginChanged();

private:
    Q_DISABLE_COPY(VideoControl)
    Q_DECLARE_PRIVATE(VideoControl)
    QScopedPointer<VideoControlPrivate> d_ptr;
};

} // namespace Korvo

#endif // KORVO_VIDEOCONTROL_H
