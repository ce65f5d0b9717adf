/*
 * Plays a media list through libVLC's list player, which the class creates, owns and releases.
 * Calls go straight to the engine, with its 0-for-success codes turned into bool; a list has to be
 * set before there is anything to play.
 */
#include "medialistplayer.h"

#include "error.h"
#include "instance.h"
#include "medialist.h"
#include "mediaplayer.h"

namespace VLC {

MediaListPlayer::MediaListPlayer(Instance &instance)
    : m_mediaListPlayer(libvlc_media_list_player_new(instance.get()))
{
    if (!m_mediaListPlayer)
        throw Error("libvlc_media_list_player_new() failed");
}

MediaListPlayer::~MediaListPlayer()
{
    // Member destructors run after this body, so the event manager is dropped by hand while the
    // engine object it hangs on still exists.
    m_eventManager.reset();
    libvlc_media_list_player_release(m_mediaListPlayer);
}

MediaListPlayerEventManager &MediaListPlayer::eventManager()
{
    if (!m_eventManager)
        m_eventManager.reset(new MediaListPlayerEventManager(m_mediaListPlayer));
    return *m_eventManager;
}

void MediaListPlayer::setMediaList(MediaList &mediaList)
{
    libvlc_media_list_player_set_media_list(m_mediaListPlayer, mediaList.get());
}

void MediaListPlayer::setMediaPlayer(MediaPlayer &mediaPlayer)
{
    libvlc_media_list_player_set_media_player(m_mediaListPlayer, mediaPlayer.get());
}

void MediaListPlayer::play()
{
    libvlc_media_list_player_play(m_mediaListPlayer);
}

bool MediaListPlayer::playItemAtIndex(int index)
{
    return libvlc_media_list_player_play_item_at_index(m_mediaListPlayer, index) == 0;
}

bool MediaListPlayer::isPlaying() const
{
    return libvlc_media_list_player_is_playing(m_mediaListPlayer) != 0;
}

// libVLC toggles here: a second call resumes.
void MediaListPlayer::pause()
{
    libvlc_media_list_player_pause(m_mediaListPlayer);
}

void MediaListPlayer::stop()
{
    libvlc_media_list_player_stop(m_mediaListPlayer);
}

// False when there is no following item; in loop mode the last item is followed by the first.
bool MediaListPlayer::next()
{
    return libvlc_media_list_player_next(m_mediaListPlayer) == 0;
}

bool MediaListPlayer::previous()
{
    return libvlc_media_list_player_previous(m_mediaListPlayer) == 0;
}

void MediaListPlayer::setPlaybackMode(libvlc_playback_mode_t mode)
{
    libvlc_media_list_player_set_playback_mode(m_mediaListPlayer, mode);
}

} // namespace VLC
