// Stepping through a video one picture at a time.

#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/media.h"
#include "vlc/mediaplayer.h"

namespace Korvo {

namespace {

// When the stream does not say its rate.
constexpr qint64 usualFrameDuration = 40;

} // namespace

// MediaPlayerPrivate

qint64 MediaPlayerPrivate::frameDuration() const
{
    if (!vlcMediaPlayer)
        return usualFrameDuration;
    for (const VLC::Media::VideoTrack &track : currentMedia.videoTracks()) {
        if (track.frameRateNum > 0 && track.frameRateDen > 0)
            return qMax<qint64>(1, qRound64(1000.0 * track.frameRateDen / track.frameRateNum));
    }
    return usualFrameDuration;
}

bool MediaPlayerPrivate::stepForward()
{
    if (!vlcMediaPlayer || !hasVideo())
        return false;
    const qint64 shown = time();
    if (vlcMediaPlayer->isPlaying())
        vlcMediaPlayer->setPause(true);
    // Taken after the pause, which the engine carries out first.
    vlcMediaPlayer->nextFrame();
    // The engine's time stands still while it steps: the time shown moves
    // on by one picture, as a seek made while paused is shown.
    const qint64 length = duration();
    pausedSeekTime = length > 0 ? qMin(length, shown + frameDuration()) : shown + frameDuration();
    noteSeek(pausedSeekTime);
    return true;
}

// MediaPlayer

void MediaPlayer::stepForward()
{
    Q_D(MediaPlayer);
    if (d->stepForward())
        Q_EMIT timeChanged();
}

} // namespace Korvo
