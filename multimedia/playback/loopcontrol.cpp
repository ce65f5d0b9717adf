// The A-B loop: playback that reaches the loop's end goes back to its start,
// until the loop is cleared, a seek leaves the span or another entry starts.

#include "loopcontrol.h"
#include "playbackcontrol.h"

#include "currententry.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/mediaplayer.h"

#include <QtCore/QTimer>

namespace Korvo {

class LoopControlPrivate
{
public:
    LoopControlPrivate(LoopControl *q, MediaPlayer *player)
        : q(q)
        , player(player)
    {
    }

    MediaPlayerPrivate *item() const { return MediaPlayerPrivate::get(player); }
    bool setLoop(qint64 start, qint64 end);
    bool clearLoop();
    void handleTime();
    void handleTimer();
    // Goes to the loop's start, playing or paused; true when it went.
    bool returnToStart();
    void postChange();

    LoopControl *const q;
    MediaPlayer *const player;
    // -1 for a point not set; `reference` is the last time seen inside
    // playback, to tell playing through the end from a seek.
    qint64 start = -1;
    qint64 end = -1;
    qint64 reference = -1;
    // Gone back to the start: until the engine tells a time before the end
    // again, the times it tells are from before the seek.
    bool returning = false;
    QTimer *timer = nullptr;
};

void LoopControlPrivate::postChange()
{
    QMetaObject::invokeMethod(q, &LoopControl::changed, Qt::QueuedConnection);
}

bool LoopControlPrivate::setLoop(qint64 start, qint64 end)
{
    if (start == this->start && end == this->end)
        return false;
    if (!timer) {
        // The engine tells the time a few times a second: the end is met by
        // a timer set from the last time told, not by the next one, which
        // may come a quarter of a second late.
        timer = new QTimer(q);
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(timer, &QTimer::timeout, q, [this] { handleTimer(); });
        QObject::connect(player, &MediaPlayer::timeChanged, timer, [this] { handleTime(); });
        QObject::connect(player, &MediaPlayer::playingChanged, timer, [this] { handleTime(); });
    }
    this->start = start;
    this->end = end;
    reference = item()->time();
    handleTime();
    return true;
}

bool LoopControlPrivate::clearLoop()
{
    if (start < 0 && end < 0)
        return false;
    start = -1;
    end = -1;
    reference = -1;
    returning = false;
    if (timer)
        timer->stop();
    return true;
}

void LoopControlPrivate::handleTime()
{
    if (start < 0 || end < 0) {
        if (timer)
            timer->stop();
        return;
    }
    MediaPlayerPrivate *const d = item();
    const qint64 now = d->time();
    const bool playing = d->isPlaying();
    if (returning) {
        if (now >= end) {
            timer->stop();
            return;
        }
        returning = false;
    }
    // Played into the end from before it: back to the start. A loop set
    // behind the time shown plays on until a seek comes into its span.
    if (playing && reference < end && now >= end) {
        handleTimer();
        return;
    }
    // Paused, the time moves only by seeks, which note themselves.
    if (playing)
        reference = now;
    // Only the last stretch before the end is timed: until then the engine
    // tells the time again first, and a stalled engine is not taken for one
    // that plays on.
    const qreal rate = qMax(PlaybackControl::minimumRate, player->playback()->rate());
    const qint64 remaining = qRound64(qreal(end - now) / rate);
    if (playing && now < end && remaining <= LoopControl::timeStep)
        timer->start(int(qMax<qint64>(0, remaining)));
    else
        timer->stop();
}

void LoopControlPrivate::handleTimer()
{
    MediaPlayerPrivate *const d = item();
    if (start < 0 || end < 0 || reference >= end || !d->engine() || !d->isPlaying())
        return;
    if (returnToStart())
        d->postNotification(&MediaPlayer::timeChanged);
}

bool LoopControlPrivate::returnToStart()
{
    MediaPlayerPrivate *const d = item();
    if (start < 0 || !d->engine())
        return false;
    // Paused, the start is shown at once, as a seek made while paused is.
    if (!d->isPlaying())
        return d->setTime(start);
    // Exactly to the start, not a little before it as the window's seeks go.
    reference = start;
    returning = true;
    d->forgetPausedSeek();
    d->engine()->setTime(start);
    return true;
}

// MediaPlayerPrivate

void MediaPlayerPrivate::noteSeek(qint64 time)
{
    Q_Q(MediaPlayer);
    if (PlaybackControl *playback = q->playback())
        playback->loop()->noteSeek(time);
}

// LoopControl

LoopControl::LoopControl(MediaPlayer *player)
    : QObject(player)
    , d(new LoopControlPrivate(this, player))
{
    // Another entry, or none, ends the loop.
    const auto end = [this] {
        if (d->clearLoop())
            d->postChange();
    };
    CurrentEntry *const entry = MediaPlayerPrivate::get(player)->entry();
    connect(entry, &CurrentEntry::changed, this, end);
    connect(entry, &CurrentEntry::closed, this, end);
}

LoopControl::~LoopControl() = default;

qint64 LoopControl::start() const
{
    return d->start;
}

qint64 LoopControl::end() const
{
    return d->end;
}

void LoopControl::noteSeek(qint64 time)
{
    d->returning = false;
    if (d->start < 0 || d->end < 0) {
        d->reference = time;
        return;
    }
    // Sought out of the span, the user is done with it.
    if (time < d->start || time > d->end) {
        if (d->clearLoop())
            d->postChange();
        return;
    }
    // Inside it, the end still lies ahead: a seek to the end itself goes
    // back to the start once playback runs.
    d->reference = qMin(time, d->end - 1);
}

void LoopControl::mark()
{
    if (d->start >= 0 && d->end >= 0) {
        clear();
        return;
    }
    if (!d->player->isSeekable() || d->player->duration() <= 0)
        return;
    const qint64 now = d->player->time();
    if (d->start < 0) {
        if (d->setLoop(now, -1))
            Q_EMIT changed();
        return;
    }
    // The second point may come before the first: the span is between them.
    if (now == d->start || !d->setLoop(qMin(now, d->start), qMax(now, d->start)))
        return;
    Q_EMIT changed();
    // An end marked where playback stands has been reached already: back
    // to the start at once, as playing into it would, playing or paused.
    if (now > d->start && d->returnToStart())
        Q_EMIT d->player->timeChanged();
}

void LoopControl::set(qint64 start, qint64 end)
{
    const qint64 length = d->player->duration();
    if (!d->player->isSeekable() || length <= 0)
        return;
    start = qBound<qint64>(0, start, length);
    end = qBound<qint64>(0, end, length);
    if (start == end)
        return;
    if (d->setLoop(qMin(start, end), qMax(start, end)))
        Q_EMIT changed();
}

void LoopControl::clear()
{
    if (d->clearLoop())
        Q_EMIT changed();
}

} // namespace Korvo
