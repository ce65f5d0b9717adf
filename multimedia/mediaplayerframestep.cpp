// Stepping through a video one picture at a time.

#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/mediaplayer.h"

#include <vlc/vlc.h>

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
    const VLC::Media media = vlcMediaPlayer->media();
    if (!media.isValid())
        return usualFrameDuration;
    libvlc_media_track_t **tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(media.get(), &tracks);
    qint64 duration = usualFrameDuration;
    for (unsigned index = 0; index < count; ++index) {
        const libvlc_media_track_t *track = tracks[index];
        if (track->i_type == libvlc_track_video && track->video && track->video->i_frame_rate_num > 0
            && track->video->i_frame_rate_den > 0) {
            duration = qMax<qint64>(1, qRound64(1000.0 * track->video->i_frame_rate_den
                                                / track->video->i_frame_rate_num));
            break;
        }
    }
    if (tracks)
        libvlc_media_tracks_release(tracks, count);
    return duration;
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
