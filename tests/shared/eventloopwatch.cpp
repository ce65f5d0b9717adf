/*
 * Measures by differences: start() records the clock and the processor wait as a baseline, and
 * each tick() compares them with the previous reading and keeps the largest gaps, which stay
 * readable after stop() until the next start().
 */
#include "eventloopwatch.h"

#include <QtCore/QFile>
#include <QtCore/QList>

namespace {

// Nanoseconds this thread has waited on a run queue so far, or 0 where the
// system does not say.
qint64 waitedForProcessor()
{
    QFile file(QStringLiteral("/proc/thread-self/schedstat"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = file.readAll().simplified().split(' ');
    return fields.size() >= 2 ? fields.at(1).toLongLong() : 0;
}

} // namespace

EventLoopWatch::EventLoopWatch(QObject *parent)
    : QObject(parent)
{
    m_ticker.setInterval(10);
    connect(&m_ticker, &QTimer::timeout, this, &EventLoopWatch::tick);
}

void EventLoopWatch::start()
{
    m_worstGap = 0;
    m_worstWallGap = 0;
    m_clock.start();
    m_lastTick = 0;
    m_lastWaited = waitedForProcessor();
    m_ticker.start();
}

void EventLoopWatch::stop()
{
    m_ticker.stop();
}

void EventLoopWatch::tick()
{
    const qint64 now = m_clock.elapsed();
    const qint64 waited = waitedForProcessor();
    const qint64 wall = now - m_lastTick;
    m_worstWallGap = qMax(m_worstWallGap, wall);
    // The wait is in nanoseconds, the gap in milliseconds: a 50 ms gap with 30000000 ns of waiting
    // counts as 20 ms.
    m_worstGap = qMax(m_worstGap, wall - (waited - m_lastWaited) / 1000000);
    m_lastTick = now;
    m_lastWaited = waited;
}
