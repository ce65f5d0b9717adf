#ifndef KORVO_VIDEOPLACEMENT_H
#define KORVO_VIDEOPLACEMENT_H

#include "videocontrol.h"

#include <QtCore/QRect>
#include <QtCore/QRectF>
#include <QtCore/QSize>

namespace Korvo {

// Where the picture goes in the item, for an aspect ratio and a zoom: the
// whole picture's rectangle, which may reach beyond the item, and the part
// of it inside the item.
struct VideoPlacement
{
    // The whole picture, in item coordinates.
    QRect picture;
    // What is drawn: `picture` within the item ...
    QRect target;
    // ... and the part of the picture it shows, 0 to 1 each way.
    QRectF source;

    // `displaySize`: the picture's own size at its display aspect (device
    // pixels); `storedSize`: its size in the buffer, whose pixels are taken
    // as square by `VideoControl::SquarePixels`. Centred; an odd margin loses
    // its half pixel, as integer division does.
    static VideoPlacement place(const QSize &displaySize, const QSize &storedSize,
                                VideoControl::VideoAspect aspect, VideoControl::VideoZoom zoom,
                                const QSize &item, qreal devicePixelRatio);
};

} // namespace Korvo

#endif // KORVO_VIDEOPLACEMENT_H
