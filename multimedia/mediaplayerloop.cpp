// The A-B loop: playback that reaches the loop's end goes back to its start,
// until the loop is cleared, a seek leaves the span or another entry starts.

#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/mediaplayer.h"

#include <QtCore/QTimer>

namespace Korvo {

// MediaPlayerPrivate

bool MediaPlayerPrivate::setLoop(qint64 start, qint64 end)
{
    if (start == loopStart && end == loopEnd)
        return false;
    Q_Q(MediaPlayer);
    if (!loopTimer) {
        // The engine tells the time a few times a second: the end is met by
        // a timer set from the last time told, not by the next one, which
        // may come a quarter of a second late.
        loopTimer = new QTimer(q);
        loopTimer->setSingleShot(true);
        loopTimer->setTimerType(Qt::PreciseTimer);
        QObject::connect(loopTimer, &QTimer::timeout, q, [this] { handleLoopTimer(); });
        QObject::connect(q, &MediaPlayer::timeChanged, loopTimer, [this] { handleLoopTime(); });
        QObject::connect(q, &MediaPlayer::playingChanged, loopTimer, [this] { handleLoopTime(); });
    }
    loopStart = start;
    loopEnd = end;
    loopReference = time();
    handleLoopTime();
    return true;
}

bool MediaPlayerPrivate::clearLoop()
{
    if (loopStart < 0 && loopEnd < 0)
        return false;
    loopStart = -1;
    loopEnd = -1;
    loopReference = -1;
    loopReturning = false;
    if (loopTimer)
        loopTimer->stop();
    return true;
}

void MediaPlayerPrivate::noteSeek(qint64 time)
{
    loopReturning = false;
    if (loopStart < 0 || loopEnd < 0) {
        loopReference = time;
        return;
    }
    // Sought out of the span, the user is done with it.
    if (time < loopStart || time > loopEnd) {
        if (clearLoop())
            postNotification(&MediaPlayer::loopChanged);
        return;
    }
    // Inside it, the end still lies ahead: a seek to the end itself goes
    // back to the start once playback runs.
    loopReference = qMin(time, loopEnd - 1);
}

void MediaPlayerPrivate::handleLoopTime()
{
    if (loopStart < 0 || loopEnd < 0) {
        if (loopTimer)
            loopTimer->stop();
        return;
    }
    const qint64 now = time();
    const bool playing = isPlaying();
    if (loopReturning) {
        if (now >= loopEnd) {
            loopTimer->stop();
            return;
        }
        loopReturning = false;
    }
    // Played into the end from before it: back to the start. A loop set
    // behind the time shown plays on until a seek comes into its span.
    if (playing && loopReference < loopEnd && now >= loopEnd) {
        handleLoopTimer();
        return;
    }
    // Paused, the time moves only by seeks, which note themselves.
    if (playing)
        loopReference = now;
    // Only the last stretch before the end is timed: until then the engine
    // tells the time again first, and a stalled engine is not taken for one
    // that plays on.
    const qreal rate = qMax(MediaPlayer::minimumPlaybackRate, requestedRate);
    const qint64 remaining = qRound64(qreal(loopEnd - now) / rate);
    if (playing && now < loopEnd && remaining <= loopTimeStep)
        loopTimer->start(int(qMax<qint64>(0, remaining)));
    else
        loopTimer->stop();
}

void MediaPlayerPrivate::handleLoopTimer()
{
    if (loopStart < 0 || loopEnd < 0 || loopReference >= loopEnd || !vlcMediaPlayer || !isPlaying())
        return;
    if (returnToLoopStart())
        postNotification(&MediaPlayer::timeChanged);
}

bool MediaPlayerPrivate::returnToLoopStart()
{
    if (loopStart < 0 || !vlcMediaPlayer)
        return false;
    // Paused, the start is shown at once, as a seek made while paused is.
    if (!isPlaying())
        return setTime(loopStart);
    // Exactly to the start, not a little before it as the window's seeks go.
    loopReference = loopStart;
    loopReturning = true;
    pausedSeekTime = -1;
    vlcMediaPlayer->setTime(loopStart);
    return true;
}

void MediaPlayerPrivate::handleLoopOnMediaChange()
{
    if (clearLoop())
        postNotification(&MediaPlayer::loopChanged);
}

// MediaPlayer

qint64 MediaPlayer::loopStart() const
{
    Q_D(const MediaPlayer);
    return d->loopStart;
}

qint64 MediaPlayer::loopEnd() const
{
    Q_D(const MediaPlayer);
    return d->loopEnd;
}

void MediaPlayer::markLoopPoint()
{
    Q_D(MediaPlayer);
    if (d->loopStart >= 0 && d->loopEnd >= 0) {
        clearLoop();
        return;
    }
    if (!isSeekable() || duration() <= 0)
        return;
    const qint64 now = time();
    if (d->loopStart < 0) {
        if (d->setLoop(now, -1))
            Q_EMIT loopChanged();
        return;
    }
    // The second point may come before the first: the span is between them.
    if (now == d->loopStart || !d->setLoop(qMin(now, d->loopStart), qMax(now, d->loopStart)))
        return;
    Q_EMIT loopChanged();
    // An end marked where playback stands has been reached already: back
    // to the start at once, as playing into it would, playing or paused.
    if (now > d->loopStart && d->returnToLoopStart())
        Q_EMIT timeChanged();
}

void MediaPlayer::setLoop(qint64 start, qint64 end)
{
    Q_D(MediaPlayer);
    const qint64 length = duration();
    if (!isSeekable() || length <= 0)
        return;
    start = qBound<qint64>(0, start, length);
    end = qBound<qint64>(0, end, length);
    if (start == end)
        return;
    if (d->setLoop(qMin(start, end), qMax(start, end)))
        Q_EMIT loopChanged();
}

void MediaPlayer::clearLoop()
{
    Q_D(MediaPlayer);
    if (d->clearLoop())
        Q_EMIT loopChanged();
}

} // namespace Korvo
