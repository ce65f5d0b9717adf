#include "videoshape.h"

#include <QtCore/QtGlobal>

namespace Korvo {

QSize VideoShape::displaySize() const
{
    if (!isValid() || !hasSampleAspect())
        return visible;
    const qreal width = qreal(visible.width()) * sampleAspect.width() / sampleAspect.height();
    return QSize(qMax(1, qRound(width)), visible.height());
}

VideoShape VideoShape::fromTracks(const std::vector<VLC::Media::VideoTrack> &tracks, const QSize &buffer)
{
    // The decoder pads a picture by less than a macroblock row or two.
    constexpr int padding = 64;
    VideoShape shape;
    // The engine hands over a track turned a quarter as it is shown, so it
    // is the turned track's shape that is looked for.
    for (const VLC::Media::VideoTrack &stored : tracks) {
        const VLC::Media::VideoTrack track = stored.upright();
        const int width = int(track.width), height = int(track.height);
        if (width <= 0 || height <= 0 || width > buffer.width() || height > buffer.height()
            || buffer.width() - width >= padding || buffer.height() - height >= padding)
            continue;
        shape.visible = QSize(width, height);
        if (track.sampleNum > 0 && track.sampleDen > 0)
            shape.sampleAspect = QSize(int(track.sampleNum), int(track.sampleDen));
        return shape;
    }
    return shape;
}

} // namespace Korvo
