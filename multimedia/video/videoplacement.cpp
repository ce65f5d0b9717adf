/*
 * Works out where a picture lies within an item and which part of it is visible. The chosen aspect
 * ratio first corrects the picture's size, the zoom then scales it, and the result is centred and
 * clipped to the item.
 */
#include "videoplacement.h"

#include <QtCore/QtMath>

namespace Korvo {

namespace {

// The display aspect ratio asked for; 0 for the picture's own.
qreal aspectRatio(VideoControl::VideoAspect aspect, const QSize &storedSize)
{
    switch (aspect) {
    case VideoControl::AutomaticAspect:
        break;
    case VideoControl::Aspect16x9:
        return 16.0 / 9.0;
    case VideoControl::Aspect4x3:
        return 4.0 / 3.0;
    case VideoControl::Aspect185x100:
        return 1.85;
    case VideoControl::Aspect235x100:
        return 2.35;
    case VideoControl::SquarePixels:
        // Ignores the sample aspect ratio: a stored size of 720x576 gives 1.25. Without a height
        // the picture's own ratio is used.
        if (storedSize.height() > 0)
            return qreal(storedSize.width()) / storedSize.height();
        break;
    }
    return 0;
}

} // namespace

VideoPlacement VideoPlacement::place(const QSize &displaySize, const QSize &storedSize,
                                     VideoControl::VideoAspect aspect, VideoControl::VideoZoom zoom,
                                     const QSize &item, qreal devicePixelRatio)
{
    VideoPlacement placement;
    if (displaySize.isEmpty() || item.isEmpty())
        return placement;

    // Another aspect ratio keeps the picture's height and changes its width.
    QSize own = displaySize;
    const qreal ratio = aspectRatio(aspect, storedSize);
    // At 16:9 a picture 576 high becomes 1024 wide, whatever its width was.
    if (ratio > 0)
        own.setWidth(qMax(1, qRound(own.height() * ratio)));

    QSize size;
    switch (zoom) {
    case VideoControl::ZoomFit:
        size = own.scaled(item, Qt::KeepAspectRatio);
        break;
    case VideoControl::ZoomFill:
        size = own.scaled(item, Qt::KeepAspectRatioByExpanding);
        break;
    case VideoControl::Zoom50:
    case VideoControl::Zoom100:
    case VideoControl::Zoom200: {
        // Of the picture's own size in device pixels.
        const qreal factor = (zoom == VideoControl::Zoom50 ? 0.5 : zoom == VideoControl::Zoom100 ? 1.0 : 2.0)
            / qMax(qreal(0.01), devicePixelRatio);
        // On a screen with a device pixel ratio of 2, Zoom100 has a factor of 0.5, so 1024x576
        // takes 512x288 item units and covers 1024x576 device pixels.
        size = QSize(qMax(1, qRound(own.width() * factor)), qMax(1, qRound(own.height() * factor)));
        break;
    }
    }
    // Fitting a very flat picture can round a side to 0, and the divisions below need both to be
    // at least 1.
    size = size.expandedTo(QSize(1, 1));

    placement.picture = QRect((item.width() - size.width()) / 2, (item.height() - size.height()) / 2,
                              size.width(), size.height());
    placement.target = placement.picture.intersected(QRect(QPoint(0, 0), item));
    const QRect &whole = placement.picture;
    const QRect &shown = placement.target;
    // The visible part as fractions of the whole picture. Filling an 800x600 item with 1024x576
    // gives 1066x600 at x = -133; the target is the whole item, and the source starts at 133 /
    // 1066, about 0.125, and is 800 / 1066, about 0.75, wide.
    placement.source = QRectF(qreal(shown.x() - whole.x()) / whole.width(),
                              qreal(shown.y() - whole.y()) / whole.height(),
                              qreal(shown.width()) / whole.width(), qreal(shown.height()) / whole.height());
    return placement;
}

} // namespace Korvo
