// Deinterlacing: off, on, or for video the stream flags as interlaced only.

#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/mediaplayer.h"

namespace Korvo {

// MediaPlayerPrivate

bool MediaPlayerPrivate::setDeinterlacing(MediaPlayer::Deinterlacing mode)
{
    if (!vlcMediaPlayer)
        return false;
    switch (mode) {
    case MediaPlayer::DeinterlacingOff:
        vlcMediaPlayer->setDeinterlace(std::string());
        break;
    case MediaPlayer::DeinterlacingAutomatic:
        // The engine's own choice, by the flags of each picture, with the
        // method it was started with.
        vlcMediaPlayer->setAutomaticDeinterlace();
        break;
    case MediaPlayer::DeinterlacingOn:
        vlcMediaPlayer->setDeinterlace(deinterlaceMethod);
        break;
    }
    deinterlacing = mode;
    return true;
}

// MediaPlayer

MediaPlayer::Deinterlacing MediaPlayer::deinterlacing() const
{
    Q_D(const MediaPlayer);
    return d->deinterlacing;
}

void MediaPlayer::setDeinterlacing(Deinterlacing mode)
{
    Q_D(MediaPlayer);
    if (mode > DeinterlacingOn || mode == d->deinterlacing)
        return;
    if (d->setDeinterlacing(mode))
        Q_EMIT deinterlacingChanged();
}

} // namespace Korvo
