/*
 * Declares the owner of a libVLC list player, which steps through a MediaList and plays its items
 * on a MediaPlayer.
 */
#ifndef VLC_MEDIALISTPLAYER_H
#define VLC_MEDIALISTPLAYER_H

#include "medialistplayereventmanager.h"

#include <memory>

namespace VLC {

class Instance;
class MediaList;
class MediaPlayer;

class MediaListPlayer
{
public:
    // Throws VLC::Error when the engine refuses to create the list player.
    explicit MediaListPlayer(Instance &instance);
    ~MediaListPlayer();

    // Borrowed: the pointer is valid only while this object lives, and callers must not release
    // it.
    libvlc_media_list_player_t *get() const { return m_mediaListPlayer; }
    MediaListPlayerEventManager &eventManager();

    void setMediaList(MediaList &mediaList);
    void setMediaPlayer(MediaPlayer &mediaPlayer);

    void play();
    bool playItemAtIndex(int index);
    bool isPlaying() const;
    void pause();
    void stop();
    bool next();
    bool previous();
    void setPlaybackMode(libvlc_playback_mode_t mode);

private:
    // A copy would release the same engine object twice.
    MediaListPlayer(const MediaListPlayer &) = delete;
    MediaListPlayer &operator=(const MediaListPlayer &) = delete;

    libvlc_media_list_player_t *m_mediaListPlayer;
    // Created on the first eventManager() call; null until then.
    std::unique_ptr<MediaListPlayerEventManager> m_eventManager;
};

} // namespace VLC

#endif // VLC_MEDIALISTPLAYER_H
