#include "mediaplayer_p.h"

#include "vlc/eventmanager.h"
#include "vlc/media.h"
#include "vlc/medialist.h"
#include "vlc/medialistplayer.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDebug>
#include <QtCore/QThread>

namespace Korvo {

MediaPlayerPrivate::EventManager::EventManager(MediaPlayer *player)
    : player(player)
{
}

MediaPlayerPrivate::EventManager::~EventManager()
{
}

void MediaPlayerPrivate::EventManager::attachVlcMediaPlayer(VLC::MediaPlayer *mediaPlayer)
{
    if (!mediaPlayer)
        return;

    MediaPlayer *const item = player;
    const auto notify = [item](void (MediaPlayer::*signal)()) {
        return [item, signal] { QMetaObject::invokeMethod(item, signal, Qt::QueuedConnection); };
    };

    VLC::MediaPlayerEventManager &events = mediaPlayer->eventManager();
    events.onMediaChanged([item](VLC::Media media) {
        qDebug() << "media changed" << media.duration();
        QMetaObject::invokeMethod(
            item, [item] { MediaPlayerPrivate::get(item)->handleMediaChanged(); }, Qt::QueuedConnection);
    });
    events.onTimeChanged([item](libvlc_time_t) {
        QMetaObject::invokeMethod(item, &MediaPlayer::timeChanged, Qt::QueuedConnection);
    });
    events.onSeekableChanged([item](bool) {
        QMetaObject::invokeMethod(item, &MediaPlayer::seekableChanged, Qt::QueuedConnection);
    });
    events.onMuted(notify(&MediaPlayer::mutedChanged));
    events.onUnmuted(notify(&MediaPlayer::mutedChanged));
    events.onPlaying(notify(&MediaPlayer::playingChanged));
    events.onPaused(notify(&MediaPlayer::playingChanged));
    events.onEndReached(notify(&MediaPlayer::playingChanged));
    events.onStopped(notify(&MediaPlayer::playingChanged));
    // The engine has a volume only once an audio output exists, and the
    // output applies a new one when the sound server confirms it: without
    // this the volume would read 0 while sound plays, or lag behind setVolume.
    events.onAudioVolume(notify(&MediaPlayer::volumeChanged));
    // A picture appears or goes, or a new stream brings meta-data of its own.
    const auto notifyMeta = [item] {
        QMetaObject::invokeMethod(
            item, [item] { MediaPlayerPrivate::get(item)->postMetaNotifications(); }, Qt::QueuedConnection);
    };
    events.onVout(notifyMeta);
    events.onESAdded(notifyMeta);
}

void MediaPlayerPrivate::EventManager::attachVlcMediaList(VLC::MediaList *mediaList)
{
    if (!mediaList)
        return;

    MediaPlayer *const item = player;
    VLC::MediaListEventManager &events = mediaList->eventManager();
    events.onWillAddItem([](VLC::Media media, int) {
        media.parseWithOptions(libvlc_media_fetch_local, 100);
        QThread::msleep(100);
    });
    events.onItemAdded([item](VLC::Media, int) {
        QMetaObject::invokeMethod(item, &MediaPlayer::playlistChanged, Qt::QueuedConnection);
    });
    events.onWillDeleteItem([](VLC::Media, int) {});
    events.onItemDeleted([item](VLC::Media, int) {
        QMetaObject::invokeMethod(item, &MediaPlayer::playlistChanged, Qt::QueuedConnection);
    });
    events.onEndReached([] { qDebug() << Q_FUNC_INFO << "media list end reached"; });
}

void MediaPlayerPrivate::EventManager::attachVlcMediaListPlayer(VLC::MediaListPlayer *mediaListPlayer)
{
    if (!mediaListPlayer)
        return;

    VLC::MediaListPlayerEventManager &events = mediaListPlayer->eventManager();
    events.onPlayed([] {});
    events.onNextItemSet([](VLC::Media) {});
    events.onStopped([] {});
}

void MediaPlayerPrivate::EventManager::watchVlcMedia(const VLC::Media &media)
{
    // The handlers must be gone before the media they watch.
    watchedMediaEvents.reset();
    watchedMedia.reset();
    if (!media.isValid())
        return;
    watchedMedia.reset(new VLC::Media(media));
    watchedMediaEvents.reset(new VLC::EventManager(libvlc_media_event_manager(media.get())));
    MediaPlayer *const item = player;
    watchedMediaEvents->handle(libvlc_MediaMetaChanged, [item](const libvlc_event_t *) {
        QMetaObject::invokeMethod(
            item, [item] { MediaPlayerPrivate::get(item)->postMetaNotifications(); }, Qt::QueuedConnection);
    });
}

} // namespace Korvo
