// The subtitles kept clear of the controls laid over the picture: the
// engine draws them into the pictures it hands over, so it is told how far
// above the picture's bottom edge to draw them.

#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/mediaplayer.h"

#include <QtCore/QMetaObject>
#include <QtCore/QtMath>

namespace Korvo {

// MediaPlayerPrivate

void MediaPlayerPrivate::placeSubtitles(const QRect &picture, const QSize &stored)
{
    Q_Q(MediaPlayer);
    // The part of the picture under the band, in the picture's own pixels
    // (the engine draws the subtitles at the size of its buffer). A picture
    // that ends above the band (black bars below it) needs none.
    int margin = 0;
    if (subtitleMargin > 0 && !picture.isEmpty() && stored.height() > 0) {
        const qreal covered = picture.y() + picture.height() - (q->height() - subtitleMargin);
        if (covered > 0)
            margin = qMin(qCeil(covered * stored.height() / picture.height()), stored.height() / 2);
    }
    if (margin == pictureSubtitleMargin)
        return;
    pictureSubtitleMargin = margin;
    // Worked out while the scene graph synchronises, maybe on its thread:
    // the engine is told on the item's.
    QMetaObject::invokeMethod(
        q, [this] { applySubtitleMargin(); }, Qt::QueuedConnection);
}

void MediaPlayerPrivate::applySubtitleMargin()
{
    if (!vlcMediaPlayer || appliedSubtitleMargin == pictureSubtitleMargin)
        return;
    appliedSubtitleMargin = pictureSubtitleMargin;
    vlcMediaPlayer->setSubtitleMargin(appliedSubtitleMargin);
}

// MediaPlayer

qreal MediaPlayer::subtitleMargin() const
{
    Q_D(const MediaPlayer);
    return d->subtitleMargin;
}

void MediaPlayer::setSubtitleMargin(qreal margin)
{
    Q_D(MediaPlayer);
    margin = qMax(qreal(0), margin);
    if (qFuzzyCompare(d->subtitleMargin + 1, margin + 1))
        return;
    d->subtitleMargin = margin;
    // Where the band ends on the picture is known where the picture is
    // placed.
    update();
    Q_EMIT subtitleMarginChanged();
}

} // namespace Korvo
