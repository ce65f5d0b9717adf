// The shape and size the picture is shown at in the item: its aspect ratio
// and its zoom, chosen for the current entry.

#include "mediaplayer.h"
#include "mediaplayer_p.h"

namespace Korvo {

// MediaPlayerPrivate

void MediaPlayerPrivate::handleVideoLayoutOnMediaChange()
{
    Q_Q(MediaPlayer);
    const bool changed = videoAspect != MediaPlayer::AutomaticAspect || videoZoom != MediaPlayer::ZoomFit;
    if (videoAspect != MediaPlayer::AutomaticAspect) {
        videoAspect = MediaPlayer::AutomaticAspect;
        postNotification(&MediaPlayer::videoAspectChanged);
    }
    if (videoZoom != MediaPlayer::ZoomFit) {
        videoZoom = MediaPlayer::ZoomFit;
        postNotification(&MediaPlayer::videoZoomChanged);
    }
    if (changed)
        q->update();
}

// MediaPlayer

MediaPlayer::VideoAspect MediaPlayer::videoAspect() const
{
    Q_D(const MediaPlayer);
    return d->videoAspect;
}

void MediaPlayer::setVideoAspect(VideoAspect aspect)
{
    Q_D(MediaPlayer);
    if (aspect > SquarePixels || aspect == d->videoAspect)
        return;
    d->videoAspect = aspect;
    update();
    Q_EMIT videoAspectChanged();
}

MediaPlayer::VideoZoom MediaPlayer::videoZoom() const
{
    Q_D(const MediaPlayer);
    return d->videoZoom;
}

void MediaPlayer::setVideoZoom(VideoZoom zoom)
{
    Q_D(MediaPlayer);
    if (zoom > Zoom200 || zoom == d->videoZoom)
        return;
    d->videoZoom = zoom;
    update();
    Q_EMIT videoZoomChanged();
}

} // namespace Korvo
