#ifndef KORVO_POSTTARGET_H
#define KORVO_POSTTARGET_H

#include <QtCore/QMetaObject>
#include <QtCore/QMutex>
#include <QtCore/QObject>

#include <utility>

namespace Korvo {

// Where the engine's threads post their calls: an object on the GUI thread,
// until it is cleared. An engine that does not let go at the end keeps its
// threads, and what they call, after that object is gone; from then on
// their posts go nowhere.
class PostTarget
{
public:
    explicit PostTarget(QObject *target)
        : m_target(target)
    {
    }

    // Any thread: queues `call` on the target's thread, with the target as
    // its context. False once cleared.
    template <typename Call>
    bool post(Call &&call)
    {
        QMutexLocker locker(&m_mutex);
        if (!m_target)
            return false;
        QMetaObject::invokeMethod(m_target, std::forward<Call>(call), Qt::QueuedConnection);
        return true;
    }

    // Returns once no post is under way; none is made after.
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_target = nullptr;
    }

private:
    QMutex m_mutex;
    QObject *m_target;
};

} // namespace Korvo

#endif // KORVO_POSTTARGET_H
