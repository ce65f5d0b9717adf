#ifndef ORVELLA_EVENTLOOPWATCH_H
#define ORVELLA_EVENTLOOPWATCH_H

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QTimer>

// Watches how long the thread it lives in stays away from its event loop: a
// 10 ms timer ticks whenever the loop runs, and the longest gap between two
// ticks is the longest the thread drew nothing and answered nothing.
//
// Where the system tells (Linux's per-thread scheduler statistics), the time
// the thread was ready to run but waited for a processor taken by other
// programs is left out: a busy machine slows every program alike, and what
// is measured is what this thread's own work and waits cost.
class EventLoopWatch : public QObject
{
public:
    explicit EventLoopWatch(QObject *parent = nullptr);

    void start();
    void stop();

    // In milliseconds, with and without the time spent waiting for a processor.
    qint64 worstGap() const { return m_worstGap; }
    qint64 worstWallGap() const { return m_worstWallGap; }

private:
    void tick();

    QTimer m_ticker;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_lastWaited = 0;
    qint64 m_worstGap = 0;
    qint64 m_worstWallGap = 0;
};

#endif // ORVELLA_EVENTLOOPWATCH_H
