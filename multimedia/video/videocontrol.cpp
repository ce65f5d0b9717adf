// The picture's controls: its shape and size in the item, deinterlacing,
// the subtitles kept clear of the controls laid over the picture, stepping
// one picture on, and snapshots (the picture on show, saved as a PNG in the
// user's pictures folder).

#include "videocontrol.h"

#include "currententry.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/media.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaObject>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUrl>
#include <QtCore/QtMath>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QTransform>

namespace Korvo {

class VideoControlPrivate
{
    Q_DECLARE_PUBLIC(VideoControl)

public:
    explicit VideoControlPrivate(VideoControl *control, MediaPlayer *player)
        : q_ptr(control)
        , player(player)
    {
    }

    MediaPlayerPrivate *item() const { return MediaPlayerPrivate::get(player); }
    // Aspect and zoom hold for one entry only.
    void handleMediaChange();
    // How long one picture of the current video stays (milliseconds).
    qint64 frameDuration() const;
    void applySubtitleMargin();

    VideoControl *q_ptr;
    MediaPlayer *player;
    VideoControl::VideoAspect aspect = VideoControl::AutomaticAspect;
    VideoControl::VideoZoom zoom = VideoControl::ZoomFit;
    VideoControl::Deinterlacing deinterlacing = VideoControl::DeinterlacingAutomatic;
    // The subtitles' margin: the item's band, and in the picture's pixels
    // the part of the picture it covers, worked out where the picture is
    // placed (scene graph sync) and given to the engine on the GUI thread.
    qreal subtitleMargin = 0;
    int pictureSubtitleMargin = 0;
    int appliedSubtitleMargin = 0;
};

namespace {

// When the stream does not say its rate.
constexpr qint64 usualFrameDuration = 40;

// The media's name, fit for a file name on every system.
QString snapshotBaseName(const QString &source, const QString &title)
{
    const QUrl url(source);
    QString name = QFileInfo(url.isLocalFile() ? url.toLocalFile() : source).completeBaseName();
    if (name.isEmpty())
        name = title;
    static const QString forbidden = QStringLiteral("/\\:*?\"<>|");
    for (QChar &c : name) {
        if (forbidden.contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    name = name.trimmed();
    if (name.startsWith(QLatin1Char('.')))
        name.replace(0, 1, QLatin1Char('_'));
    return name.isEmpty() ? QStringLiteral("snapshot") : name;
}

// What turns a picture stored in `orientation` upright (libVLC 3 saves its
// snapshots as stored).
QTransform uprightTransform(libvlc_video_orient_t orientation)
{
    switch (orientation) {
    case libvlc_video_orient_top_left:
        break;
    case libvlc_video_orient_top_right:
        return QTransform::fromScale(-1, 1);
    case libvlc_video_orient_bottom_left:
        return QTransform::fromScale(1, -1);
    case libvlc_video_orient_bottom_right:
        return QTransform().rotate(180);
    case libvlc_video_orient_left_top:
        return QTransform(0, 1, 1, 0, 0, 0);
    case libvlc_video_orient_left_bottom:
        return QTransform().rotate(270);
    case libvlc_video_orient_right_top:
        return QTransform().rotate(90);
    case libvlc_video_orient_right_bottom:
        return QTransform(0, -1, -1, 0, 0, 0);
    }
    return QTransform();
}

// The orientation of the video track on show.
libvlc_video_orient_t shownOrientation(const VLC::MediaPlayer &player)
{
    const std::vector<VLC::Media::VideoTrack> tracks = player.media().videoTracks();
    const int shown = player.videoTrack();
    for (const VLC::Media::VideoTrack &track : tracks) {
        if (track.id == shown)
            return track.orientation;
    }
    return tracks.empty() ? libvlc_video_orient_top_left : tracks.front().orientation;
}

// `stored` at the aspect ratio of `shown`: widened (or, for pixels taller
// than wide, heightened), never narrowed, so that no pixel is lost.
QSize snapshotSize(const QSize &stored, const QSize &shown)
{
    if (stored.isEmpty() || shown.isEmpty())
        return stored;
    const qreal aspect = qreal(shown.width()) / shown.height();
    const QSize wider(qRound(stored.height() * aspect), stored.height());
    const QSize taller(stored.width(), qRound(stored.width() / aspect));
    const QSize size = wider.width() >= stored.width() ? wider : taller;
    // A pixel's rounding is not another shape.
    if (qAbs(size.width() - stored.width()) <= 1 && qAbs(size.height() - stored.height()) <= 1)
        return stored;
    return size;
}

QString clockText(qint64 milliseconds)
{
    const qint64 seconds = milliseconds / 1000;
    return QString::asprintf("%02lld-%02lld-%02lld", seconds / 3600, (seconds / 60) % 60, seconds % 60);
}

} // namespace

// VideoControlPrivate

void VideoControlPrivate::handleMediaChange()
{
    Q_Q(VideoControl);
    const bool changed = aspect != VideoControl::AutomaticAspect || zoom != VideoControl::ZoomFit;
    if (aspect != VideoControl::AutomaticAspect) {
        aspect = VideoControl::AutomaticAspect;
        QMetaObject::invokeMethod(q, &VideoControl::aspectChanged, Qt::QueuedConnection);
    }
    if (zoom != VideoControl::ZoomFit) {
        zoom = VideoControl::ZoomFit;
        QMetaObject::invokeMethod(q, &VideoControl::zoomChanged, Qt::QueuedConnection);
    }
    if (changed)
        player->update();
}

qint64 VideoControlPrivate::frameDuration() const
{
    const MediaPlayerPrivate *const d = item();
    if (!d->engine())
        return usualFrameDuration;
    for (const VLC::Media::VideoTrack &track : d->current().videoTracks()) {
        if (track.frameRateNum > 0 && track.frameRateDen > 0)
            return qMax<qint64>(1, qRound64(1000.0 * track.frameRateDen / track.frameRateNum));
    }
    return usualFrameDuration;
}

void VideoControlPrivate::applySubtitleMargin()
{
    MediaPlayerPrivate *const d = item();
    if (!d->engine() || appliedSubtitleMargin == pictureSubtitleMargin)
        return;
    appliedSubtitleMargin = pictureSubtitleMargin;
    d->engine()->setSubtitleMargin(appliedSubtitleMargin);
}

// VideoControl

VideoControl::VideoControl(MediaPlayer *player)
    : QObject(player)
    , d_ptr(new VideoControlPrivate(this, player))
{
    Q_D(VideoControl);
    CurrentEntry *const entry = d->item()->entry();
    connect(entry, &CurrentEntry::changed, this, [d] { d->handleMediaChange(); });
    connect(entry, &CurrentEntry::closed, this, [d] { d->handleMediaChange(); });
}

VideoControl::~VideoControl() = default;

bool VideoControl::hasVideo() const
{
    Q_D(const VideoControl);
    return d->item()->hasVideo();
}

VideoControl::VideoAspect VideoControl::aspect() const
{
    Q_D(const VideoControl);
    return d->aspect;
}

void VideoControl::setAspect(VideoAspect aspect)
{
    Q_D(VideoControl);
    if (aspect > SquarePixels || aspect == d->aspect)
        return;
    d->aspect = aspect;
    d->player->update();
    Q_EMIT aspectChanged();
}

VideoControl::VideoZoom VideoControl::zoom() const
{
    Q_D(const VideoControl);
    return d->zoom;
}

void VideoControl::setZoom(VideoZoom zoom)
{
    Q_D(VideoControl);
    if (zoom > Zoom200 || zoom == d->zoom)
        return;
    d->zoom = zoom;
    d->player->update();
    Q_EMIT zoomChanged();
}

VideoControl::Deinterlacing VideoControl::deinterlacing() const
{
    Q_D(const VideoControl);
    return d->deinterlacing;
}

void VideoControl::setDeinterlacing(Deinterlacing mode)
{
    Q_D(VideoControl);
    if (mode > DeinterlacingOn || mode == d->deinterlacing)
        return;
    VLC::MediaPlayer *const engine = d->item()->engine();
    if (!engine)
        return;
    switch (mode) {
    case DeinterlacingOff:
        engine->setDeinterlace(std::string());
        break;
    case DeinterlacingAutomatic:
        // The engine's own choice, by the flags of each picture, with the
        // method it was started with.
        engine->setAutomaticDeinterlace();
        break;
    case DeinterlacingOn:
        engine->setDeinterlace(MediaPlayerPrivate::deinterlaceMethod);
        break;
    }
    d->deinterlacing = mode;
    Q_EMIT deinterlacingChanged();
}

qreal VideoControl::subtitleMargin() const
{
    Q_D(const VideoControl);
    return d->subtitleMargin;
}

void VideoControl::setSubtitleMargin(qreal margin)
{
    Q_D(VideoControl);
    margin = qMax(qreal(0), margin);
    if (qFuzzyCompare(d->subtitleMargin + 1, margin + 1))
        return;
    d->subtitleMargin = margin;
    // Where the band ends on the picture is known where the picture is
    // placed.
    d->player->update();
    Q_EMIT subtitleMarginChanged();
}

void VideoControl::placeSubtitles(const QRect &picture, const QSize &stored)
{
    Q_D(VideoControl);
    // The part of the picture under the band, in the picture's own pixels
    // (the engine draws the subtitles at the size of its buffer). A picture
    // that ends above the band (black bars below it) needs none.
    int margin = 0;
    if (d->subtitleMargin > 0 && !picture.isEmpty() && stored.height() > 0) {
        const qreal covered = picture.y() + picture.height() - (d->player->height() - d->subtitleMargin);
        if (covered > 0)
            margin = qMin(qCeil(covered * stored.height() / picture.height()), stored.height() / 2);
    }
    if (margin == d->pictureSubtitleMargin)
        return;
    d->pictureSubtitleMargin = margin;
    // Worked out while the scene graph synchronises, maybe on its thread:
    // the engine is told on the item's.
    QMetaObject::invokeMethod(this, [d] { d->applySubtitleMargin(); }, Qt::QueuedConnection);
}

void VideoControl::stepForward()
{
    Q_D(VideoControl);
    MediaPlayerPrivate *const item = d->item();
    if (!item->engine() || !item->hasVideo())
        return;
    const qint64 shown = item->time();
    if (item->engine()->isPlaying())
        item->engine()->setPause(true);
    // Taken after the pause, which the engine carries out first.
    item->engine()->nextFrame();
    // The engine's time stands still while it steps: the time shown moves
    // on by one picture, as a seek made while paused is shown.
    const qint64 length = item->duration();
    const qint64 next = shown + d->frameDuration();
    const qint64 stepped = length > 0 ? qMin(length, next) : next;
    item->holdPausedSeek(stepped);
    item->noteSeek(stepped);
    Q_EMIT d->player->timeChanged();
}

QString VideoControl::takeSnapshot()
{
    Q_D(VideoControl);
    MediaPlayerPrivate *const item = d->item();
    VLC::MediaPlayer *const vlcMediaPlayer = item->engine();
    if (!vlcMediaPlayer || !item->hasVideo())
        return QString();
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return QString();
    const QDir directory(folder);

    // The engine writes into a file of our own; only a complete picture is
    // then given its name, and never over a file that is already there.
    QTemporaryFile picture(directory.filePath(QStringLiteral(".snapshot-XXXXXX.png")));
    if (!picture.open())
        return QString();
    picture.close();
    if (!vlcMediaPlayer->takeSnapshot(QDir::toNativeSeparators(picture.fileName()).toStdString()))
        return QString();
    QImageReader reader(picture.fileName(), "png");
    if (!reader.canRead() || reader.size().isEmpty())
        return QString();
    // Saved as the window shows it: a phone's video upright, and at the
    // picture's own shape. The engine saves the stored pixels, square, and
    // of a transport stream it knows the shape only from the decoder.
    const QTransform upright = uprightTransform(shownOrientation(*vlcMediaPlayer));
    const QSize uprightSize = upright.mapRect(QRect(QPoint(0, 0), reader.size())).size();
    const QSize shaped = snapshotSize(uprightSize, item->displaySize());
    if (!upright.isIdentity() || shaped != uprightSize) {
        QImage image = reader.read();
        if (!upright.isIdentity())
            image = image.transformed(upright);
        if (shaped != uprightSize)
            image = image.scaled(shaped, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull() || !image.save(picture.fileName(), "PNG"))
            return QString();
    }

    const QString name = snapshotBaseName(item->source(), item->title()) + QLatin1Char(' ') + clockText(item->time());
    for (int copy = 1; copy < 1000; ++copy) {
        const QString fileName = copy == 1 ? name + QStringLiteral(".png")
                                           : QStringLiteral("%1 (%2).png").arg(name).arg(copy);
        const QString target = directory.filePath(fileName);
        if (QFileInfo::exists(target))
            continue;
        if (picture.rename(target)) {
            picture.setAutoRemove(false);
            return QDir::toNativeSeparators(target);
        }
    }
    return QString();
}

} // namespace Korvo
