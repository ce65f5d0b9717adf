#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/mediaplayer.h"

#include <QtCore/QtMath>

// The playback speed and the sound and subtitle delays of the item.

namespace Korvo {

namespace {

// Beyond an hour either way a delay is a mistake, not a correction.
constexpr qint64 maximumDelay = 3600000;

} // namespace

// MediaPlayerPrivate

qreal MediaPlayerPrivate::playbackRate() const
{
    return requestedRate;
}

bool MediaPlayerPrivate::setPlaybackRate(qreal rate)
{
    if (!vlcMediaPlayer)
        return false;
    // The engine stretches the sound in time at any speed but 1 (its
    // default "audio-time-stretch"), so the pitch stays.
    if (!vlcMediaPlayer->setRate(float(rate)))
        return false;
    requestedRate = rate;
    return true;
}

qint64 MediaPlayerPrivate::audioDelay() const
{
    return vlcMediaPlayer ? vlcMediaPlayer->audioDelay() / 1000 : 0;
}

bool MediaPlayerPrivate::setAudioDelay(qint64 delay)
{
    return vlcMediaPlayer && vlcMediaPlayer->setAudioDelay(delay * 1000);
}

qint64 MediaPlayerPrivate::subtitleDelay() const
{
    return vlcMediaPlayer ? vlcMediaPlayer->spuDelay() / 1000 : 0;
}

bool MediaPlayerPrivate::setSubtitleDelay(qint64 delay)
{
    return vlcMediaPlayer && vlcMediaPlayer->setSpuDelay(delay * 1000);
}

void MediaPlayerPrivate::handlePlaybackOptionsOnMediaChange()
{
    if (!vlcMediaPlayer)
        return;
    // The player hands its rate to each new input; should anything have
    // reset it, the chosen speed is given again.
    if (!qFuzzyCompare(float(requestedRate), vlcMediaPlayer->rate()))
        vlcMediaPlayer->setRate(float(requestedRate));
    // The delays lived in the previous input: the new one starts without.
    postNotification(&MediaPlayer::audioDelayChanged);
    postNotification(&MediaPlayer::subtitleDelayChanged);
}

// MediaPlayer

qreal MediaPlayer::playbackRate() const
{
    Q_D(const MediaPlayer);
    return d->playbackRate();
}

void MediaPlayer::setPlaybackRate(qreal rate)
{
    Q_D(MediaPlayer);
    if (qIsNaN(rate))
        return;
    rate = qBound(minimumPlaybackRate, rate, maximumPlaybackRate);
    if (qFuzzyCompare(rate, playbackRate()))
        return;
    if (d->setPlaybackRate(rate))
        Q_EMIT playbackRateChanged();
}

qint64 MediaPlayer::audioDelay() const
{
    Q_D(const MediaPlayer);
    return d->audioDelay();
}

void MediaPlayer::setAudioDelay(qint64 delay)
{
    Q_D(MediaPlayer);
    delay = qBound(-maximumDelay, delay, maximumDelay);
    if (delay == audioDelay())
        return;
    if (d->setAudioDelay(delay))
        Q_EMIT audioDelayChanged();
}

qint64 MediaPlayer::subtitleDelay() const
{
    Q_D(const MediaPlayer);
    return d->subtitleDelay();
}

void MediaPlayer::setSubtitleDelay(qint64 delay)
{
    Q_D(MediaPlayer);
    delay = qBound(-maximumDelay, delay, maximumDelay);
    if (delay == subtitleDelay())
        return;
    if (d->setSubtitleDelay(delay))
        Q_EMIT subtitleDelayChanged();
}

} // namespace Korvo
