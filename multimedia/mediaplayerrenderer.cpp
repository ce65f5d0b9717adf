/*
 * Receives decoded video from libVLC through callbacks and hands copies of it to the item on the
 * item's own thread. The format callback sizes frameBuffer; for each picture the lock callback
 * lends that buffer to the engine, and the display callback has update() copy it into a queue. A
 * queued call then takes the entries out one by one and applies them. frameMutex is held from lock
 * to unlock and during the display copy, while handOverMutex guards the queue, the spare images
 * and the counters.
 */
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

// The callbacks capture this, so detachVlcMediaPlayer() has to run before the renderer goes away
// while the player lives on.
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
    // Callbacks that capture nothing replace the ones tied to this object; the format callback's 0
    // refuses any video set up afterwards.
    mediaPlayer->setVideoCallbacks([](void **) -> void * { return nullptr; }, nullptr, nullptr);
    mediaPlayer->setVideoFormatCallbacks(
        [](char *, unsigned *, unsigned *, unsigned *, unsigned *) -> unsigned { return 0; }, nullptr);
}

void *MediaPlayerPrivate::Renderer::handleVideoLock(void **planes)
{
    // Held until handleVideoUnlock() releases it, so that handleVideoDisplay() does not copy a
    // half-written picture.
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
    // Damaged streams announce absurd sizes; QImage refuses what it cannot
    // hold, and so do we, rather than hand the engine a buffer that is not
    // there. The engine then gives up on the video and goes on with sound.
    constexpr unsigned maximumSide = 16384;
    if (*width == 0 || *height == 0 || *width > maximumSide || *height > maximumSide)
        return 0;

    // Four characters without a terminator. BGRA bytes are what Format_ARGB32 holds in memory on a
    // little-endian machine, and rows of width * 4 bytes match QImage's, which need no padding:
    // 1920 pixels give 7680 bytes.
    std::memcpy(chroma, "BGRA", 4);
    pitches[0] = *width * 4;
    lines[0] = *height;

    if (frameBuffer && frameBuffer->width() == int(*width) && frameBuffer->height() == int(*height)) {
        update();
        return 1;
    }

    delete frameBuffer;
    frameBuffer = new QImage(int(*width), int(*height), QImage::Format_ARGB32);
    if (frameBuffer->isNull()) {
        delete frameBuffer;
        frameBuffer = nullptr;
        return 0;
    }
    // A new QImage's pixels are uninitialised, and update() hands them over before the engine has
    // drawn anything.
    frameBuffer->fill(Qt::transparent);
    update();
    return 1;
}

void MediaPlayerPrivate::Renderer::handleVideoFormatCleanup()
{
    delete frameBuffer;
    frameBuffer = nullptr;
    // With no buffer left, this queues a null image unless one is already waiting, and drops a
    // picture not yet taken.
    update();
}

void MediaPlayerPrivate::Renderer::update()
{
    // Each picture is copied into a buffer that has served before: a fresh
    // full-size allocation per picture, made here and freed on the GUI
    // thread, makes the allocator's per-thread pools grow without end.
    QImage frame;
    bool allocated = false;
    if (frameBuffer) {
        {
            // Held only to take the image: allocating and copying run outside it, so
            // takeHandOver() is not kept waiting by them.
            QMutexLocker locker(&handOverMutex);
            frame = takeSpareImage();
        }
        if (frame.isNull()) {
            frame = QImage(frameBuffer->size(), frameBuffer->format());
            allocated = true;
        }
        if (!frame.isNull())
            std::memcpy(frame.bits(), frameBuffer->constBits(), size_t(frameBuffer->sizeInBytes()));
    }

    QMutexLocker locker(&handOverMutex);
    ++counters.handOversMade;
    if (allocated)
        ++counters.picturesAllocated;
    // Only the newest picture waits, but a null image before it is kept: null, A, then B leaves
    // null, B, so the queue holds two entries at most.
    if (!pendingHandOvers.isEmpty() && !pendingHandOvers.last().isNull()) {
        // The waiting picture would be replaced before anyone saw it.
        keepSpareImage(pendingHandOvers.takeLast());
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
    // Queued, since both callers hold handOverMutex and takeHandOver() locks it again. The
    // renderer is looked up when the call runs, because it may be gone by then.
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

QImage MediaPlayerPrivate::Renderer::takeSpareImage()
{
    while (!spareImages.isEmpty()) {
        QImage image = spareImages.takeLast();
        // Images of a former size are dropped here. One still shared elsewhere would make bits()
        // copy its pixels first, so it is dropped too.
        if (image.size() == frameBuffer->size() && image.format() == frameBuffer->format()
            && image.isDetached())
            return image;
    }
    return QImage();
}

void MediaPlayerPrivate::Renderer::keepSpareImage(QImage &&frame)
{
    // Two spare pictures cover one being copied while another waits.
    if (!frame.isNull() && frame.isDetached() && spareImages.size() < 2)
        spareImages.append(std::move(frame));
}

void MediaPlayerPrivate::Renderer::recycle(QImage &&frame)
{
    QMutexLocker locker(&handOverMutex);
    keepSpareImage(std::move(frame));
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
    // The display count is an atomic kept outside counters, so it is filled into the copy.
    statistics.picturesDisplayed = displayedPictures.load(std::memory_order_relaxed);
    return statistics;
}

} // namespace Korvo
