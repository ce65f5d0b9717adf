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
    // Whenever the engine has an output, the mute it holds is the one heard,
    // or the one its next stream starts with (each new entry's is given the
    // chosen one before it starts). A change sent to a playing stream holds
    // once the sound server has made it, which may take a while: until then
    // it is not told as done.
    const int mute = vlcMediaPlayer->mute();
    if (mute >= 0)
        return mute == 1;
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
    if (engineMute >= 0) {
        if ((engineMute == 1) != muted)
            vlcMediaPlayer->setMute(muted);
        return;
    }
    Q_Q(MediaPlayer);
    QMetaObject::invokeMethod(q, [this] { announceMuted(); }, Qt::QueuedConnection);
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
        // A new stream starts at the sound server's level unless it was
        // given the user's before: give it the user's, and go on showing
        // that until the stream reports it (once: a level the server rounds
        // differently is taken as it comes).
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
    if (audioOutputLive) {
        const int volumeBefore = volume();
        audioOutputLive = false;
        if (volume() != volumeBefore)
            Q_EMIT q->volumeChanged();
    }
    announceMuted();
}

void MediaPlayerPrivate::handleAudioStreamChange()
{
    handleAudioOutputGone();
    applyRequestedAudio();
}

void MediaPlayerPrivate::applyRequestedAudio()
{
    if (!vlcMediaPlayer)
        return;
    // The engine was given the chosen level and mute when the entry changed,
    // unless they changed meanwhile, or the stream had reported others first.
    const int mute = vlcMediaPlayer->mute();
    if (mute >= 0 && (mute == 1) != requestedMute)
        vlcMediaPlayer->setMute(requestedMute);
    const int volume = vlcMediaPlayer->volume();
    if (volume >= 0 && volume != requestedVolume && !audioOutputVolumeApplied) {
        audioOutputVolumeApplied = true;
        vlcMediaPlayer->setVolume(requestedVolume);
    }
}

void MediaPlayerPrivate::announceMuted()
{
    Q_Q(MediaPlayer);
    const bool muted = isMuted();
    if (muted == shownMuted)
        return;
    shownMuted = muted;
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
    // The mute in force may still be the one before the last change.
    if (muted == d->requestedMuted() && muted == isMuted())
        return;
    d->setMuted(muted);
}

} // namespace Korvo
