#include "mediaplayer_p.h"

#include "vlc/mediaplayer.h"

#include <cstring>

namespace Korvo {

MediaPlayerPrivate::Renderer::Renderer(MediaPlayer *player)
    : frameBuffer(nullptr)
    , player(player)
    , frameMutex(new QMutex)
{
}

MediaPlayerPrivate::Renderer::~Renderer()
{
    delete frameBuffer;
    if (frameMutex->tryLock())
        frameMutex->unlock();
    delete frameMutex;
}

void MediaPlayerPrivate::Renderer::attachVlcMediaPlayer(VLC::MediaPlayer *mediaPlayer)
{
    if (!mediaPlayer)
        return;
    mediaPlayer->setVideoCallbacks(
        [this](void **planes) { return handleVideoLock(planes); },
        [this](void *picture, void *const *planes) { handleVideoUnlock(picture, planes); },
        [this](void *picture) { handleVideoDisplay(picture); });
    mediaPlayer->setVideoFormatCallbacks(
        [this](char *chroma, unsigned *width, unsigned *height, unsigned *pitches, unsigned *lines) {
            return handleVideoFormatSetup(chroma, width, height, pitches, lines);
        },
        [this] { handleVideoFormatCleanup(); });
}

void MediaPlayerPrivate::Renderer::detachVlcMediaPlayer(VLC::MediaPlayer *mediaPlayer)
{
    if (!mediaPlayer)
        return;
    mediaPlayer->setVideoCallbacks([](void **) -> void * { return nullptr; }, nullptr, nullptr);
    mediaPlayer->setVideoFormatCallbacks(
        [](char *, unsigned *, unsigned *, unsigned *, unsigned *) -> unsigned { return 0; }, nullptr);
}

void *MediaPlayerPrivate::Renderer::handleVideoLock(void **planes)
{
    frameMutex->lock();
    planes[0] = frameBuffer->bits();
    return frameBuffer;
}

void MediaPlayerPrivate::Renderer::handleVideoUnlock(void *picture, void *const *planes)
{
    Q_UNUSED(picture);
    Q_UNUSED(planes);
    frameMutex->unlock();
}

void MediaPlayerPrivate::Renderer::handleVideoDisplay(void *picture)
{
    Q_UNUSED(picture);
    frameMutex->lock();
    displayedPictures.fetch_add(1, std::memory_order_relaxed);
    update();
    frameMutex->unlock();
}

unsigned MediaPlayerPrivate::Renderer::handleVideoFormatSetup(char *chroma, unsigned *width, unsigned *height,
                                                              unsigned *pitches, unsigned *lines)
{
    std::memcpy(chroma, "BGRA", 4);
    pitches[0] = *width * 4;
    lines[0] = *height;

    if (frameBuffer && frameBuffer->width() == int(*width) && frameBuffer->height() == int(*height)) {
        update();
        return 1;
    }

    delete frameBuffer;
    frameBuffer = new QImage(int(*width), int(*height), QImage::Format_ARGB32);
    frameBuffer->fill(Qt::transparent);
    update();
    return 1;
}

void MediaPlayerPrivate::Renderer::handleVideoFormatCleanup()
{
    delete frameBuffer;
    frameBuffer = nullptr;
    update();
}

void MediaPlayerPrivate::Renderer::update()
{
    QImage frame = frameBuffer ? frameBuffer->copy(QRect()) : QImage();

    QMutexLocker locker(&handOverMutex);
    ++counters.handOversMade;
    if (!pendingHandOvers.isEmpty() && !pendingHandOvers.last().isNull()) {
        // The waiting picture would be replaced before anyone saw it.
        pendingHandOvers.removeLast();
        ++counters.handOversReplaced;
    }
    // Consecutive null images show the same thing.
    if (frame.isNull() && !pendingHandOvers.isEmpty())
        return;
    pendingHandOvers.enqueue(frame);
    counters.maximumPending = qMax(counters.maximumPending, pendingHandOvers.size());
    if (!handOverPosted) {
        handOverPosted = true;
        postHandOver();
    }
}

void MediaPlayerPrivate::Renderer::postHandOver()
{
    MediaPlayer *const item = player;
    QMetaObject::invokeMethod(
        item,
        [item] {
            MediaPlayerPrivate *d = MediaPlayerPrivate::get(item);
            if (!d->renderer)
                return;
            QImage frame;
            if (d->renderer->takeHandOver(&frame))
                d->applyHandOver(frame);
        },
        Qt::QueuedConnection);
}

bool MediaPlayerPrivate::Renderer::takeHandOver(QImage *frame)
{
    QMutexLocker locker(&handOverMutex);
    if (pendingHandOvers.isEmpty()) {
        handOverPosted = false;
        return false;
    }
    *frame = pendingHandOvers.dequeue();
    ++counters.handOversApplied;
    // One call in flight at a time keeps the hand-overs in order.
    if (pendingHandOvers.isEmpty())
        handOverPosted = false;
    else
        postHandOver();
    return true;
}

MediaPlayerPrivate::Renderer::Statistics MediaPlayerPrivate::Renderer::statistics() const
{
    QMutexLocker locker(&handOverMutex);
    Statistics statistics = counters;
    statistics.picturesDisplayed = displayedPictures.load(std::memory_order_relaxed);
    return statistics;
}

} // namespace Korvo
