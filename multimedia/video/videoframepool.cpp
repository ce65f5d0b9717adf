/*
 * Circulates a small set of picture buffers between the engine that writes them and the GUI side
 * that reads them. A buffer passes from acquire() through publish() and release() to takeNewest(),
 * which removes its slot from m_slots; the deleter of the shared pointer then calls recycle(),
 * which gives it a slot again. release() and recycle() compare the buffer's serial with that of
 * m_format, so one from an ended format is deleted instead of reused. findSlot(), forget() and
 * forgetBuffers() do not lock: they count on the caller holding m_mutex.
 */
#include "videoframepool.h"

#include <QtCore/QMutexLocker>

#include <new>

namespace Korvo {

VideoFramePool::~VideoFramePool()
{
    // Buffers held outside are deleted by their last holder.
    for (const Slot &slot : qAsConst(m_slots))
        delete slot.frame;
    delete m_spare;
}

bool VideoFramePool::setFormat(VideoFrameFormat format)
{
    // Filled under the lock and emptied after it, so that freeing the buffers does not keep the
    // other threads waiting.
    QVector<VideoFrame *> garbage;
    bool accepted = false;
    {
        QMutexLocker locker(&m_mutex);
        format.generation = ++m_generation;
        if (m_format.isValid() && m_format.sameLayout(format)) {
            // The same buffers serve; only how they are shown may change.
            format.serial = m_format.serial;
            m_format = format;
            return true;
        }
        // Serials start at 1 and a default format carries 0, so no buffer made here matches the
        // empty format that clearFormat() leaves.
        format.serial = m_nextSerial++;
        forgetBuffers(&garbage);
        // The engine writes the spare when every other buffer is held, so
        // it must be there before the engine writes anything.
        auto *spare = new (std::nothrow) VideoFrame(format);
        if (spare && !spare->isNull()) {
            // m_hasPicture keeps its value: after an earlier picture, takeNewest() answers None,
            // not NoPicture, until the new format's first one arrives.
            m_format = format;
            m_spare = spare;
            accepted = true;
        } else {
            delete spare;
            m_format = VideoFrameFormat();
            m_hasPicture = false;
        }
    }
    qDeleteAll(garbage);
    return accepted;
}

void VideoFramePool::clearFormat()
{
    QVector<VideoFrame *> garbage;
    {
        QMutexLocker locker(&m_mutex);
        m_format = VideoFrameFormat();
        forgetBuffers(&garbage);
        m_hasPicture = false;
    }
    qDeleteAll(garbage);
}

VideoFrameFormat VideoFramePool::format() const
{
    QMutexLocker locker(&m_mutex);
    return m_format;
}

// Prefers a free buffer, then a written one that was never published, then a new one, then the
// waiting picture, and the spare last. Taking the waiting picture only after trying to allocate
// keeps it available to the GUI thread as long as possible.
VideoFrame *VideoFramePool::acquire()
{
    QMutexLocker locker(&m_mutex);
    if (!m_format.isValid())
        return nullptr;

    int chosen = -1;
    int waiting = -1;
    int stale = -1;
    for (int index = 0; index < m_slots.size() && chosen < 0; ++index) {
        const Slot &slot = m_slots.at(index);
        if (slot.engine)
            continue;
        if (slot.state == Slot::Free)
            chosen = index;
        else if (slot.state == Slot::Published)
            waiting = index;
        else
            stale = index;
    }
    // Written but never displayed: the engine dropped it.
    if (chosen < 0)
        chosen = stale;
    // Buffers held outside have no slot but still count: with 3 slots and 2 handed out the sum is
    // 5, and no other is made.
    if (chosen < 0 && m_slots.size() + m_handedOut < capacity) {
        auto *frame = new (std::nothrow) VideoFrame(m_format);
        if (!frame || frame->isNull()) {
            delete frame;
        } else {
            m_slots.append(Slot{frame, false, Slot::Free});
            chosen = m_slots.size() - 1;
            ++m_statistics.buffersAllocated;
            ++m_statistics.buffersAlive;
            m_statistics.maximumBuffersAlive =
                qMax(m_statistics.maximumBuffersAlive, m_statistics.buffersAlive);
        }
    }
    if (chosen < 0 && waiting >= 0) {
        // Nobody took the waiting picture in time; the one being decoded
        // will be newer anyway.
        chosen = waiting;
        ++m_statistics.picturesReplaced;
    }
    if (chosen >= 0) {
        Slot &slot = m_slots[chosen];
        slot.engine = true;
        slot.state = Slot::Free;
        return slot.frame;
    }
    // Every buffer is held, or no other could be made: the engine writes a
    // picture nobody will see rather than one that is being read.
    return m_spare;
}

void VideoFramePool::release(VideoFrame *frame)
{
    VideoFrame *garbage = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        const int index = findSlot(frame);
        // The spare has no slot, so releasing it ends here and it stays ready for the next
        // acquire().
        if (index < 0)
            return;
        Slot &slot = m_slots[index];
        slot.engine = false;
        if (frame->format().serial != m_format.serial) {
            garbage = slot.frame;
            m_slots.removeAt(index);
            --m_statistics.buffersAlive;
        } else if (slot.state == Slot::Free) {
            // Only a buffer that was not published becomes Written; a Published one keeps its
            // state, and takeNewest() can hand it out now that the engine has let go.
            slot.state = Slot::Written;
        }
    }
    delete garbage;
}

bool VideoFramePool::publish(VideoFrame *frame)
{
    QMutexLocker locker(&m_mutex);
    // Counted before any check, so the spare and buffers of an older format take a number too. If
    // the second of three pictures went to the spare, the other two get the sequences 1 and 3.
    ++m_statistics.picturesDisplayed;
    if (frame && frame == m_spare)
        ++m_statistics.picturesDropped;
    const int index = findSlot(frame);
    if (index < 0 || frame->format().serial != m_format.serial)
        return false;
    for (Slot &slot : m_slots) {
        if (slot.frame == frame || slot.engine)
            continue;
        if (slot.state == Slot::Published)
            ++m_statistics.picturesReplaced;
        // A written picture older than this one will not be displayed.
        slot.state = Slot::Free;
    }
    m_slots[index].state = Slot::Published;
    frame->sequence = m_statistics.picturesDisplayed;
    m_hasPicture = true;
    // One notification covers every picture published until takeNewest() is called with `notified`
    // set.
    if (m_notificationPending)
        return false;
    m_notificationPending = true;
    return true;
}

VideoFramePool::Change VideoFramePool::takeNewest(QSharedPointer<VideoFrame> *frame, bool notified)
{
    VideoFrame *taken = nullptr;
    {
        QMutexLocker locker(&m_mutex);
        if (notified)
            m_notificationPending = false;
        for (int index = 0; index < m_slots.size(); ++index) {
            const Slot &slot = m_slots.at(index);
            // A published buffer that the engine has not released yet is passed over, as it may
            // still be in use there.
            if (slot.state == Slot::Published && !slot.engine) {
                taken = slot.frame;
                m_slots.removeAt(index);
                ++m_handedOut;
                ++m_statistics.picturesTaken;
                break;
            }
        }
        if (!taken)
            return m_hasPicture ? Change::None : Change::NoPicture;
    }
    // Runs unlocked on purpose: the assignment may drop the last reference to the previous
    // picture, whose deleter enters recycle() and locks the same non-recursive mutex. The weak
    // pointer lets a picture outlive the pool; it is then simply deleted.
    const std::weak_ptr<VideoFramePool> pool = weak_from_this();
    *frame = QSharedPointer<VideoFrame>(taken, [pool](VideoFrame *returned) {
        if (const std::shared_ptr<VideoFramePool> owner = pool.lock())
            owner->recycle(returned);
        else
            delete returned;
    });
    return Change::Picture;
}

void VideoFramePool::countShown()
{
    QMutexLocker locker(&m_mutex);
    ++m_statistics.picturesShown;
}

VideoFramePool::Statistics VideoFramePool::statistics() const
{
    QMutexLocker locker(&m_mutex);
    return m_statistics;
}

void VideoFramePool::recycle(VideoFrame *frame)
{
    {
        QMutexLocker locker(&m_mutex);
        if (m_format.isValid() && frame->format().serial == m_format.serial) {
            // Only buffers of the current format are subtracted, since forgetBuffers() has already
            // reset the count for older ones.
            --m_handedOut;
            m_slots.append(Slot{frame, false, Slot::Free});
            return;
        }
        --m_statistics.buffersAlive;
    }
    delete frame;
}

int VideoFramePool::findSlot(const VideoFrame *frame) const
{
    for (int index = 0; index < m_slots.size(); ++index) {
        if (m_slots.at(index).frame == frame)
            return index;
    }
    return -1;
}

void VideoFramePool::forgetBuffers(QVector<VideoFrame *> *garbage)
{
    // Buffers the engine still writes go when it lets them go; those held
    // outside, when their holders do.
    for (int index = m_slots.size() - 1; index >= 0; --index) {
        // Walking from the end keeps the indexes still to be visited valid when forget() removes a
        // slot.
        if (!m_slots.at(index).engine)
            forget(index, garbage);
    }
    garbage->append(m_spare);
    m_spare = nullptr;
    // Old buffers still held outside no longer use up the new format's capacity, though
    // buffersAlive counts them until they return.
    m_handedOut = 0;
}

void VideoFramePool::forget(int slot, QVector<VideoFrame *> *garbage)
{
    garbage->append(m_slots.at(slot).frame);
    m_slots.removeAt(slot);
    --m_statistics.buffersAlive;
}

} // namespace Korvo
