// Snapshots: the picture on show, saved as a PNG in the user's pictures
// folder.

#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/media.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QImageReader>
#include <QtGui/QTransform>

namespace Korvo {

namespace {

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

QString MediaPlayerPrivate::takeSnapshot()
{
    if (!vlcMediaPlayer || !hasVideo())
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
    const QSize shaped = snapshotSize(uprightSize, videoSize);
    if (!upright.isIdentity() || shaped != uprightSize) {
        QImage image = reader.read();
        if (!upright.isIdentity())
            image = image.transformed(upright);
        if (shaped != uprightSize)
            image = image.scaled(shaped, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (image.isNull() || !image.save(picture.fileName(), "PNG"))
            return QString();
    }

    const QString name = snapshotBaseName(source(), title()) + QLatin1Char(' ') + clockText(time());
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

QString MediaPlayer::takeSnapshot()
{
    Q_D(MediaPlayer);
    return d->takeSnapshot();
}

} // namespace Korvo
