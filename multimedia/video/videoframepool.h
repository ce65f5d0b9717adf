#ifndef KORVO_VIDEOFRAMEPOOL_H
#define KORVO_VIDEOFRAMEPOOL_H

#include "videoframe.h"

#include <QtCore/QMutex>
#include <QtCore/QSharedPointer>
#include <QtCore/QVector>

#include <memory>

namespace Korvo {

// The few buffers the engine decodes into. The engine takes a free one,
// writes it and displays it; the displayed one is the newest and waits for
// the GUI thread, which takes it as it is (no copy) and hands it to the scene
// graph. A buffer held outside the pool is never given to the engine; it
// comes back when its last holder lets it go. When the screen falls behind,
// a newer picture replaces the waiting one, which goes back to the pool:
// pictures never queue.
//
// One mutex guards everything, held for a few instructions at a time.
class VideoFramePool : public std::enable_shared_from_this<VideoFramePool>
{
public:
    struct Statistics
    {
        quint64 picturesDisplayed = 0;
        // Displayed pictures that a newer one replaced before anyone took them.
        quint64 picturesReplaced = 0;
        // Pictures the GUI thread took.
        quint64 picturesTaken = 0;
        // Pictures the scene graph put on screen.
        quint64 picturesShown = 0;
        // Pictures the engine had to write into the spare buffer because
        // every buffer was in use; they are never shown.
        quint64 picturesDropped = 0;
        quint64 buffersAllocated = 0;
        int buffersAlive = 0;
        int maximumBuffersAlive = 0;
    };

    enum class Change {
        None,
        Picture,
        NoPicture
    };

    // Buffers of one format at most, besides the spare one: one written by
    // the engine, one waiting, one on screen and one being uploaded, and one
    // for the engine's own look-ahead.
    static constexpr int capacity = 5;

    ~VideoFramePool();

    // Engine thread. A new format starts a new set of buffers; the old ones
    // are freed now or, when still held, as soon as they come back. Its
    // spare buffer is made at once: false, and no format, when it cannot be.
    bool setFormat(VideoFrameFormat format);
    void clearFormat();
    VideoFrameFormat format() const;

    // Engine thread: a buffer to write, whatever the render side holds;
    // null only without a format.
    VideoFrame *acquire();
    // Engine thread: the engine is done writing `frame`.
    void release(VideoFrame *frame);
    // Engine thread: `frame` is the newest picture. True when the GUI thread
    // must be told; once told, it is not told again until it has taken one.
    bool publish(VideoFrame *frame);

    // GUI thread: the newest picture, if one came since the last call, or
    // word that there is no picture any more. `notified` clears the pending
    // notification.
    Change takeNewest(QSharedPointer<VideoFrame> *frame, bool notified);

    // Render side: a picture reached the screen.
    void countShown();

    Statistics statistics() const;

private:
    struct Slot
    {
        VideoFrame *frame;
        bool engine;
        enum State { Free, Written, Published } state;
    };

    void recycle(VideoFrame *frame);
    int findSlot(const VideoFrame *frame) const;
    // With the mutex held: forgets a buffer (or every buffer of the format
    // that ends), to be deleted once unlocked.
    void forget(int slot, QVector<VideoFrame *> *garbage);
    void forgetBuffers(QVector<VideoFrame *> *garbage);

    mutable QMutex m_mutex;
    VideoFrameFormat m_format;
    quint64 m_nextSerial = 1;
    quint64 m_generation = 0;
    QVector<Slot> m_slots;
    // Buffers of the current format held outside the pool.
    int m_handedOut = 0;
    VideoFrame *m_spare = nullptr;
    bool m_hasPicture = false;
    bool m_notificationPending = false;
    Statistics m_statistics;
};

} // namespace Korvo

#endif // KORVO_VIDEOFRAMEPOOL_H
