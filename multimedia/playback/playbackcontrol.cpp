// The playback speed, the sound and subtitle delays, and what the window
// shows of an address: its buffering and whether it is live.

#include "playbackcontrol.h"
#include "loopcontrol.h"

#include "currententry.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "mediaplayereventmanager_p.h"

#include "vlc/mediaplayer.h"

#include <QtCore/QtMath>

namespace Korvo {

namespace {

// Beyond an hour either way a delay is a mistake, not a correction.
constexpr qint64 maximumDelay = 3600000;

} // namespace

class PlaybackControlPrivate
{
public:
    PlaybackControlPrivate(PlaybackControl *q, MediaPlayer *player)
        : q(q)
        , player(player)
        , loop(new LoopControl(player))
    {
    }

    MediaPlayerPrivate *item() const { return MediaPlayerPrivate::get(player); }
    void handleMediaOpened();

    PlaybackControl *const q;
    MediaPlayer *const player;
    LoopControl *const loop;
    qreal requestedRate = 1.0;
};

void PlaybackControlPrivate::handleMediaOpened()
{
    MediaPlayerPrivate *const d = item();
    if (!d->engine())
        return;
    // The player hands its rate to each new input; should anything have
    // reset it, the chosen speed is given again.
    if (!qFuzzyCompare(float(requestedRate), d->engine()->rate()))
        d->engine()->setRate(float(requestedRate));
    // The delays lived in the previous input: the new one starts without.
    QMetaObject::invokeMethod(q, &PlaybackControl::audioDelayChanged, Qt::QueuedConnection);
    QMetaObject::invokeMethod(q, &PlaybackControl::subtitleDelayChanged, Qt::QueuedConnection);
}

PlaybackControl::PlaybackControl(MediaPlayer *player)
    : QObject(player)
    , d(new PlaybackControlPrivate(this, player))
{
    CurrentEntry *const entry = MediaPlayerPrivate::get(player)->entry();
    connect(entry, &CurrentEntry::opened, this, [this] { d->handleMediaOpened(); });
}

PlaybackControl::~PlaybackControl() = default;

LoopControl *PlaybackControl::loop() const
{
    return d->loop;
}

qreal PlaybackControl::rate() const
{
    return d->requestedRate;
}

void PlaybackControl::setRate(qreal rate)
{
    if (qIsNaN(rate))
        return;
    rate = qBound(minimumRate, rate, maximumRate);
    if (qFuzzyCompare(rate, d->requestedRate))
        return;
    VLC::MediaPlayer *const engine = d->item()->engine();
    // The engine stretches the sound in time at any speed but 1 (its
    // default "audio-time-stretch"), so the pitch stays.
    if (!engine || !engine->setRate(float(rate)))
        return;
    d->requestedRate = rate;
    Q_EMIT rateChanged();
}

qint64 PlaybackControl::audioDelay() const
{
    VLC::MediaPlayer *const engine = d->item()->engine();
    return engine ? engine->audioDelay() / 1000 : 0;
}

void PlaybackControl::setAudioDelay(qint64 delay)
{
    delay = qBound(-maximumDelay, delay, maximumDelay);
    if (delay == audioDelay())
        return;
    VLC::MediaPlayer *const engine = d->item()->engine();
    if (engine && engine->setAudioDelay(delay * 1000))
        Q_EMIT audioDelayChanged();
}

qint64 PlaybackControl::subtitleDelay() const
{
    VLC::MediaPlayer *const engine = d->item()->engine();
    return engine ? engine->spuDelay() / 1000 : 0;
}

void PlaybackControl::setSubtitleDelay(qint64 delay)
{
    delay = qBound(-maximumDelay, delay, maximumDelay);
    if (delay == subtitleDelay())
        return;
    VLC::MediaPlayer *const engine = d->item()->engine();
    if (engine && engine->setSpuDelay(delay * 1000))
        Q_EMIT subtitleDelayChanged();
}

// A local file buffers too as it starts, within moments: what the window
// shows is the wait for a server.
bool PlaybackControl::isBuffering() const
{
    const MediaPlayerPrivate *const item = d->item();
    return item->events() && item->engine() && item->events()->bufferingLevel() >= 0
        && MediaPlayerPrivate::isAddress(item->current());
}

qreal PlaybackControl::bufferingProgress() const
{
    return isBuffering() ? d->item()->events()->bufferingLevel() / 1000.0 : 0.0;
}

bool PlaybackControl::isLive() const
{
    const MediaPlayerPrivate *const item = d->item();
    return item->events() && item->engine() && item->events()->startedWithoutLength()
        && MediaPlayerPrivate::isAddress(item->current());
}

} // namespace Korvo
