#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "mediaplayereventmanager_p.h"

#include "playlist/medialocation.h"

#include "vlc/media.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QUrl>


namespace Korvo {

// MediaPlayerPrivate

bool MediaPlayerPrivate::isAddress(const VLC::Media &media)
{
    if (!media.isValid())
        return false;
    const QUrl url(fromEngineText(media.mrl()));
    return !url.isLocalFile() && !MediaLocation::isPath(url);
}

// A local file buffers too as it starts, within moments: what the window
// shows is the wait for a server.
bool MediaPlayerPrivate::isBuffering() const
{
    return eventManager && vlcMediaPlayer && eventManager->bufferingLevel() >= 0
        && isAddress(currentMedia);
}

qreal MediaPlayerPrivate::bufferingProgress() const
{
    return isBuffering() ? eventManager->bufferingLevel() / 1000.0 : 0.0;
}

bool MediaPlayerPrivate::isLive() const
{
    return eventManager && vlcMediaPlayer && eventManager->startedWithoutLength()
        && isAddress(currentMedia);
}

// MediaPlayer

bool MediaPlayer::isBuffering() const
{
    Q_D(const MediaPlayer);
    return d->isBuffering();
}

qreal MediaPlayer::bufferingProgress() const
{
    Q_D(const MediaPlayer);
    return d->bufferingProgress();
}

bool MediaPlayer::isLive() const
{
    Q_D(const MediaPlayer);
    return d->isLive();
}

} // namespace Korvo
