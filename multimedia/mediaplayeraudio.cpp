#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "mediaplayereventmanager_p.h"

#include "vlc/mediaplayer.h"

namespace Korvo {

// MediaPlayerPrivate

int MediaPlayerPrivate::volume() const
{
    if (!vlcMediaPlayer)
        return 0;
    // Without a stream the engine reads 0 or nothing; the next stream plays
    // at the chosen level, so that is what the item reports.
    if (audioOutputLive) {
        const int volume = vlcMediaPlayer->volume();
        if (volume >= 0)
            return volume;
    }
    return requestedVolume;
}

bool MediaPlayerPrivate::setVolume(int volume)
{
    if (!vlcMediaPlayer)
        return false;
    requestedVolume = volume;
    if (eventManager)
        eventManager->setWantedAudio(requestedVolume, requestedMute);
    // Harmless without a stream; a stream being set up takes it at once.
    vlcMediaPlayer->setVolume(volume);
    return true;
}

bool MediaPlayerPrivate::isMuted() const
{
    if (!vlcMediaPlayer)
        return false;
    if (audioOutputLive) {
        const int mute = vlcMediaPlayer->mute();
        if (mute >= 0)
            return mute == 1;
    }
    return requestedMute;
}

void MediaPlayerPrivate::setMuted(bool muted)
{
    if (!vlcMediaPlayer)
        return;
    requestedMute = muted;
    if (eventManager)
        eventManager->setWantedAudio(requestedVolume, requestedMute);
    // An output that exists, even one that has not reported its stream yet,
    // takes the change and reports it; without one, nothing would.
    const int engineMute = vlcMediaPlayer->mute();
    if (engineMute >= 0 && (engineMute == 1) != muted) {
        vlcMediaPlayer->setMute(muted);
        return;
    }
    postNotification(&MediaPlayer::mutedChanged);
}

void MediaPlayerPrivate::handleAudioOutputVolume()
{
    Q_Q(MediaPlayer);
    if (!vlcMediaPlayer)
        return;
    const int volume = vlcMediaPlayer->volume();
    if (volume < 0) {
        handleAudioOutputGone();
        return;
    }
    if (!audioOutputLive) {
        // A new stream starts at the sound server's level: give it the
        // user's, and go on showing that until the stream reports it (once:
        // a level the server rounds differently is taken as it comes).
        if ((vlcMediaPlayer->mute() == 1) != requestedMute)
            vlcMediaPlayer->setMute(requestedMute);
        if (volume != requestedVolume && !audioOutputVolumeApplied) {
            audioOutputVolumeApplied = true;
            vlcMediaPlayer->setVolume(requestedVolume);
            return;
        }
        audioOutputLive = true;
    }
    Q_EMIT q->volumeChanged();
}

void MediaPlayerPrivate::handleAudioOutputGone()
{
    Q_Q(MediaPlayer);
    audioOutputVolumeApplied = false;
    if (!audioOutputLive)
        return;
    const int volumeBefore = volume();
    const bool mutedBefore = isMuted();
    audioOutputLive = false;
    if (volume() != volumeBefore)
        Q_EMIT q->volumeChanged();
    if (isMuted() != mutedBefore)
        Q_EMIT q->mutedChanged();
}

// MediaPlayer

int MediaPlayer::volume() const
{
    Q_D(const MediaPlayer);
    return d->volume();
}

void MediaPlayer::setVolume(int volume)
{
    Q_D(MediaPlayer);
    volume = qBound(0, volume, 100);
    if (volume == this->volume())
        return;
    if (d->setVolume(volume))
        Q_EMIT volumeChanged();
}

bool MediaPlayer::isMuted() const
{
    Q_D(const MediaPlayer);
    return d->isMuted();
}

void MediaPlayer::setMuted(bool muted)
{
    Q_D(MediaPlayer);
    if (muted == isMuted())
        return;
    d->setMuted(muted);
}

} // namespace Korvo
