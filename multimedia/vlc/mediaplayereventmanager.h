/*
 * Declares the typed subscriptions to one media player's events, on top of the generic
 * EventManager. A handler receives either the one value its signature names or nothing, in which
 * case it has to query the player for details.
 */
#ifndef VLC_MEDIAPLAYEREVENTMANAGER_H
#define VLC_MEDIAPLAYEREVENTMANAGER_H

#include "eventmanager.h"
#include "media.h"

namespace VLC {

class MediaPlayerEventManager : public EventManager
{
public:
    explicit MediaPlayerEventManager(libvlc_media_player_t *mediaPlayer);

    void onMediaChanged(std::function<void(Media media)> handler);
    // The time is the new playback position in milliseconds.
    void onTimeChanged(std::function<void(libvlc_time_t time)> handler);
    void onSeekableChanged(std::function<void(bool seekable)> handler);
    void onMuted(std::function<void()> handler);
    void onUnmuted(std::function<void()> handler);
    void onPlaying(std::function<void()> handler);
    void onPaused(std::function<void()> handler);
    void onEndReached(std::function<void()> handler);
    void onStopped(std::function<void()> handler);
    // The new volume is not passed on; MediaPlayer::volume() is there to read it.
    void onAudioVolume(std::function<void()> handler);
    void onEncounteredError(std::function<void()> handler);
    void onVout(std::function<void()> handler);
    void onESAdded(std::function<void()> handler);
    void onOpening(std::function<void()> handler);
    // How full the engine's input buffer is, from 0 to 100 (per cent).
    void onBuffering(std::function<void(float cache)> handler);
    // The length is in milliseconds, like the time in onTimeChanged().
    void onLengthChanged(std::function<void(libvlc_time_t length)> handler);
    // The titles and their chapters are known, or changed.
    void onTitleChanged(std::function<void()> handler);
};

} // namespace VLC

#endif // VLC_MEDIAPLAYEREVENTMANAGER_H
