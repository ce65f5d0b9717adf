#include "seekpreview.h"
#include "seekpreview_p.h"

#include "enginethread.h"
#include "playlist/medialocation.h"

#include "vlc/instance.h"
#include "vlc/media.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtGui/QPainter>

#include <cstring>
#include <exception>
#include <utility>

namespace Korvo {

namespace {

// How long a seek may hold back the next, wanted elsewhere, before that one
// is sent anyway.
constexpr int seekPatience = 300;
// Paused, the engine may still hand over a picture or two it had decoded:
// the pause holds once it reports so and no new picture came for this long.
constexpr int settleQuiet = 150;
constexpr int settleCheck = 50;
// An engine that never reports the pause is taken as paused after this.
constexpr int settleLimit = 3000;
// The seek again to the start time writes its picture in about the time of
// any paused seek; past this the picture held is told.
constexpr int restartPatience = 1200;

VLC::Media previewMedia(VLC::Instance &instance, const QString &source, qint64 start)
{
    // What the item would play of it; a playlist file has no one picture.
    const MediaLocation::Source target = MediaLocation::sourceFromText(source);
    if (target.type != MediaLocation::Source::File && target.type != MediaLocation::Source::Address)
        return VLC::Media();
    VLC::Media media(instance, target.location.toStdString(),
                     target.type == MediaLocation::Source::File ? VLC::Media::FromPath : VLC::Media::FromLocation);
    if (!media.isValid())
        return media;
    // A thumbnail needs no more than one decoding thread, nor the decoder's
    // finest filtering: the main playback keeps the processor.
    media.addOption(":avcodec-threads=1");
    media.addOption(":avcodec-skiploopfilter=4");
    media.addOption(":avcodec-fast");
    media.addOption(":no-audio");
    media.addOption(":no-spu");
    media.addOption(":no-sub-autodetect-file");
    media.addOption(QStringLiteral(":start-time=%1").arg(qreal(start) / 1000.0, 0, 'f', 3).toStdString());
    return media;
}

} // namespace

SeekPreviewPrivate::SeekPreviewPrivate() = default;

SeekPreviewPrivate::~SeekPreviewPrivate() = default;

bool SeekPreviewPrivate::start(qint64 startPosition)
{
    if (source.isEmpty())
        return false;
    try {
        if (!vlcInstance) {
            static const char *const arguments[] = {
                "--no-audio", "--no-spu", "--no-sub-autodetect-file", "--no-video-title-show",
                "--no-snapshot-preview", "--no-osd", "--no-interact", "-I", "dummy", "--ignore-config",
                "--no-media-library", "--no-stats", "--vout=dummy", "--verbose=0",
            };
            vlcInstance.reset(new VLC::Instance(int(sizeof(arguments) / sizeof(arguments[0])), arguments));
        }
        if (!vlcMediaPlayer) {
            vlcMediaPlayer.reset(new VLC::MediaPlayer(*vlcInstance));
            vlcMediaPlayer->setKeyInput(false);
            vlcMediaPlayer->setMouseInput(false);
            vlcMediaPlayer->setVideoCallbacks([this](void **planes) { return handleLock(planes); },
                                              [this](void *, void *const *) { handleUnlock(); },
                                              [this](void *) { handleDisplay(); });
            vlcMediaPlayer->setVideoFormatCallbacks(
                [this](char *chroma, unsigned *width, unsigned *height, unsigned *pitches, unsigned *lines) {
                    return handleFormat(chroma, width, height, pitches, lines);
                },
                [this] { handleCleanup(); });
        }
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("The seek preview could not start the media engine: %1")
                                  .arg(QString::fromLocal8Bit(error.what()));
        vlcMediaPlayer.reset();
        vlcInstance.reset();
        return false;
    }

    const VLC::Media media = previewMedia(*vlcInstance, source, startPosition);
    if (!media.isValid())
        return false;
    vlcMedia = media;
    phase = Phase::Starting;
    startedAt = startPosition;
    seekingTo = startPosition;
    seekStarted.start();
    seekTimer->start(seekPatience * 4);
    // Stopping and starting wait for the engine: on its thread, in order.
    if (!engineThread)
        engineThread.reset(new EngineThread);
    VLC::MediaPlayer *const player = vlcMediaPlayer.get();
    engineThread->post([player, media] {
        player->stop();
        player->setMedia(&media);
        player->play();
    });
    return true;
}

void SeekPreviewPrivate::release()
{
    if (seekTimer)
        seekTimer->stop();
    if (vlcMediaPlayer) {
        // Stopping ends the engine's video output: no callback comes after.
        // The item's end waits for it (its callbacks use the item's buffers).
        VLC::MediaPlayer *const player = vlcMediaPlayer.release();
        if (!engineThread)
            engineThread.reset(new EngineThread);
        engineThread->post([player] {
            player->stop();
            delete player;
        });
        vlcMedia = VLC::Media();
    }
    {
        QMutexLocker locker(&frameMutex);
        knownShape = QSize();
    }
    enginePicture = QImage();
    decodedShape = QSize();
    shapeReads = 0;
    QMutexLocker locker(&frameMutex);
    pendingPicture = QImage();
    pictureWaiting = false;
    pendingWritten = false;
    phase = Phase::Starting;
    seekingTo = -1;
}

void SeekPreviewPrivate::seek()
{
    if (source.isEmpty() || seekingTo >= 0)
        return;
    if (!vlcMediaPlayer)
        return void(start(position));
    switch (libvlc_media_player_get_state(vlcMediaPlayer->get())) {
    case libvlc_Ended:
    case libvlc_Stopped:
    case libvlc_Error:
    case libvlc_NothingSpecial:
        // Run off the end (or never got going): start again where wanted,
        // unless that is where it showed its last picture, or where it
        // found none to show.
        if (phase == Phase::Ready ? position == pictureTime : position == startedAt)
            return;
        start(position);
        return;
    default:
        break;
    }
    if (phase != Phase::Ready || position == pictureTime)
        return;
    seekingTo = position;
    seekRetries = 0;
    seekStarted.start();
    seekTimer->start(seekPatience);
    // Held still, the engine shows the picture sought only once it is told
    // to step to it.
    vlcMediaPlayer->setTime(position);
    vlcMediaPlayer->nextFrame();
}

void SeekPreviewPrivate::seekDone()
{
    seekTimer->stop();
    seekingTo = -1;
    seek();
}

void SeekPreviewPrivate::seekTimedOut()
{
    Q_Q(SeekPreview);
    if (phase == Phase::Settling)
        return settle();
    if (phase == Phase::Confirming)
        return ready();
    if (seekingTo < 0)
        return;
    // Moved on: go there now.
    if (position != seekingTo || phase != Phase::Ready) {
        seekDone();
        return;
    }
    // Still wanted: let the engine finish (a far key frame takes a while).
    if (seekStarted.elapsed() < seekPatience * 4) {
        seekTimer->start(seekPatience);
        return;
    }
    // A step the engine let pass is asked for again, a few times; a picture
    // no different from the one shown never announces itself.
    if (++seekRetries < 3) {
        seekStarted.start();
        seekTimer->start(seekPatience);
        vlcMediaPlayer->setTime(seekingTo);
        vlcMediaPlayer->nextFrame();
        return;
    }
    if (pictureTime != seekingTo) {
        pictureTime = seekingTo;
        Q_EMIT q->pictureChanged();
    }
    seekDone();
}

void SeekPreviewPrivate::settle()
{
    const libvlc_state_t state = libvlc_media_player_get_state(vlcMediaPlayer->get());
    const bool still = state == libvlc_Paused || state == libvlc_Ended || state == libvlc_Stopped
        || state == libvlc_Error;
    if ((!still || lastFreshPicture.elapsed() < settleQuiet) && settleStarted.elapsed() < settleLimit) {
        seekTimer->start(settleCheck);
        return;
    }
    if (state != libvlc_Paused)
        return ready();
    // The engine went to the start time only after it had begun to read, so
    // the picture held may be the media's very first. Sought once more while
    // paused, it writes the start's picture, the same as the one held or not.
    phase = Phase::Confirming;
    seekTimer->start(restartPatience);
    vlcMediaPlayer->setTime(startedAt);
    vlcMediaPlayer->nextFrame();
}

void SeekPreviewPrivate::ready()
{
    Q_Q(SeekPreview);
    phase = Phase::Ready;
    pictureTime = startedAt;
    Q_EMIT q->pictureChanged();
    seekDone();
}

void SeekPreviewPrivate::applyPicture()
{
    Q_Q(SeekPreview);
    QImage image;
    bool fresh = false;
    bool written = false;
    {
        QMutexLocker locker(&frameMutex);
        applyPosted = false;
        if (!pictureWaiting)
            return;
        pictureWaiting = false;
        image = std::move(pendingPicture);
        pendingPicture = QImage();
        written = std::exchange(pendingWritten, false);
    }
    // The engine shows the held picture again now and then; the picture
    // sought is the first that differs from it.
    fresh = image != enginePicture;
    if (fresh)
        enginePicture = std::move(image);
    if (readDecodedShape() || fresh) {
        picture = shapedPicture(enginePicture);
        q->update();
    }

    if (!vlcMediaPlayer)
        return;
    if (phase == Phase::Starting) {
        // Started where wanted: hold still, and once still, seek to each
        // time wanted.
        phase = Phase::Settling;
        vlcMediaPlayer->setPause(true);
        settleStarted.start();
        lastFreshPicture.start();
        seekTimer->start(settleCheck);
        return;
    }
    if (phase == Phase::Settling) {
        if (fresh)
            lastFreshPicture.start();
        return;
    }
    if (phase == Phase::Confirming) {
        if (written || fresh)
            ready();
        return;
    }
    if (!fresh)
        return;
    // The picture sought is the first new one after the seek. Under load the
    // engine may step to a picture it had decoded before the seek reached
    // it, and show the one sought just after: a new picture is always told.
    if (seekingTo >= 0)
        pictureTime = seekingTo;
    Q_EMIT q->pictureChanged();
    if (seekingTo >= 0)
        seekDone();
}

bool SeekPreviewPrivate::readDecodedShape()
{
    // Of a transport stream the engine knows the sample aspect only once
    // its decoder has begun, after the buffer was made: its tracks are read
    // here, on the item's thread, until they tell it.
    if (decodedShape.isValid() || shapeReads >= maximumShapeReads || !vlcMedia.isValid())
        return false;
    ++shapeReads;
    QSize proposed, limit;
    {
        QMutexLocker locker(&frameMutex);
        proposed = proposedSize;
        limit = bufferLimit;
    }
    const VideoShape shape = VideoShape::fromTracks(vlcMedia.videoTracks(), proposed);
    if (!shape.hasSampleAspect() || limit.isEmpty())
        return false;
    decodedShape = shape.displaySize().scaled(limit, Qt::KeepAspectRatio).expandedTo(QSize(2, 2));
    QMutexLocker locker(&frameMutex);
    knownShape = shape.displaySize();
    return true;
}

QImage SeekPreviewPrivate::shapedPicture(const QImage &written) const
{
    // A pixel's rounding is not another shape.
    if (written.isNull() || !decodedShape.isValid()
        || (qAbs(decodedShape.width() - written.width()) <= 1 && qAbs(decodedShape.height() - written.height()) <= 1))
        return written;
    return written.scaled(decodedShape, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

unsigned SeekPreviewPrivate::handleFormat(char *chroma, unsigned *width, unsigned *height, unsigned *pitches,
                                          unsigned *lines)
{
    // The proposed size may carry the decoder's padding lines; the shape
    // read on the item's thread, once known, is the picture's own (the
    // engine is not asked from its own thread).
    QSize size;
    {
        QMutexLocker locker(&frameMutex);
        size = knownShape.isValid() ? knownShape : QSize(int(*width), int(*height));
    }
    if (size.isEmpty())
        size = maximumPictureSize;
    size = size.scaled(maximumPictureSize, Qt::KeepAspectRatio);
    size = size.expandedTo(QSize(2, 2));
    {
        QMutexLocker locker(&frameMutex);
        proposedSize = QSize(int(*width), int(*height));
        bufferLimit = maximumPictureSize;
    }
    // A size whose picture cannot be made is refused: the engine then shows
    // nothing, rather than write into a buffer that is not there.
    frameBuffer = QImage(size, QImage::Format_RGB32);
    if (frameBuffer.isNull())
        return 0;
    frameBuffer.fill(Qt::black);
    // "RV32" in memory is blue, green, red, unused: QImage's RGB32.
    std::memcpy(chroma, "RV32", 4);
    *width = unsigned(size.width());
    *height = unsigned(size.height());
    pitches[0] = unsigned(frameBuffer.bytesPerLine());
    lines[0] = *height;
    return 1;
}

// The engine writes into the one buffer only while no picture of it is
// shown, and shows it only after writing, all in its own threads' turn: the
// buffer needs no lock. Scaled pictures are displayed before they are
// unlocked, so a lock held from here to the unlock would stop the display.
void *SeekPreviewPrivate::handleLock(void **planes)
{
    planes[0] = frameBuffer.bits();
    frameWritten = true;
    return nullptr;
}

void SeekPreviewPrivate::handleUnlock()
{
}

void SeekPreviewPrivate::handleDisplay()
{
    Q_Q(SeekPreview);
    // The engine repeats the held picture now and then: each display hands
    // over the latest, and at most one hand-over waits. No engine call here:
    // the engine's stop waits for this thread while holding the player.
    if (frameBuffer.isNull())
        return;
    QImage copy = frameBuffer.copy();
    const bool written = std::exchange(frameWritten, false);
    QMutexLocker locker(&frameMutex);
    pendingPicture = std::move(copy);
    pictureWaiting = true;
    pendingWritten = pendingWritten || written;
    if (applyPosted)
        return;
    applyPosted = true;
    QMetaObject::invokeMethod(q, [this] { applyPicture(); }, Qt::QueuedConnection);
}

void SeekPreviewPrivate::handleCleanup()
{
    frameBuffer = QImage();
}

// SeekPreview

SeekPreview::SeekPreview(QQuickItem *parent)
    : QQuickPaintedItem(*new SeekPreviewPrivate, parent)
{
    Q_D(SeekPreview);
    d->seekTimer = new QTimer(this);
    d->seekTimer->setSingleShot(true);
    connect(d->seekTimer, &QTimer::timeout, this, [d] { d->seekTimedOut(); });
}

SeekPreview::~SeekPreview()
{
    Q_D(SeekPreview);
    d->release();
    // Ended here, while the item is whole: the video thread's last pictures
    // are posted to it up to the player's stop, and a post to an item part
    // way through its end outlives it in the event queue.
    d->engineThread.reset();
}

QString SeekPreview::source() const
{
    Q_D(const SeekPreview);
    return d->source;
}

void SeekPreview::setSource(const QString &source)
{
    Q_D(SeekPreview);
    if (d->source == source)
        return;
    d->release();
    d->source = source;
    const bool hadPicture = !d->picture.isNull();
    d->picture = QImage();
    d->pictureTime = -1;
    update();
    Q_EMIT sourceChanged();
    if (hadPicture)
        Q_EMIT pictureChanged();
}

qint64 SeekPreview::position() const
{
    Q_D(const SeekPreview);
    return d->position;
}

void SeekPreview::setPosition(qint64 position)
{
    Q_D(SeekPreview);
    position = qMax<qint64>(0, position);
    if (d->position == position && d->vlcMediaPlayer)
        return;
    const bool changed = d->position != position;
    d->position = position;
    d->seek();
    if (changed)
        Q_EMIT positionChanged();
}

qint64 SeekPreview::pictureTime() const
{
    Q_D(const SeekPreview);
    return d->pictureTime;
}

QImage SeekPreview::picture() const
{
    Q_D(const SeekPreview);
    return d->picture;
}

QSize SeekPreview::maximumPictureSize() const
{
    Q_D(const SeekPreview);
    return d->maximumPictureSize;
}

void SeekPreview::setMaximumPictureSize(const QSize &size)
{
    Q_D(SeekPreview);
    if (d->maximumPictureSize == size || size.isEmpty())
        return;
    // Takes effect with the next engine player.
    d->maximumPictureSize = size;
    Q_EMIT maximumPictureSizeChanged();
}

void SeekPreview::release()
{
    Q_D(SeekPreview);
    d->release();
}

void SeekPreview::paint(QPainter *painter)
{
    Q_D(SeekPreview);
    if (d->picture.isNull())
        return;
    const QSize target{int(width()), int(height())};
    const QImage image = d->picture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter->drawImage(QPointF((target.width() - image.width()) / 2, (target.height() - image.height()) / 2),
                       image);
}

} // namespace Korvo
