/*
 * Turns libVLC media player events into calls of plain C++ callbacks. Each subscribing method
 * names one libVLC event type and passes it to the base class's handle() together with a lambda
 * around the caller's handler. Where the handler takes a value, the lambda reads it from the
 * event; the other handlers go through ignoringEvent(). The lambdas call the handler directly, on
 * whichever thread delivers the event.
 */
#include "mediaplayereventmanager.h"

namespace VLC {

namespace {

// Adapts a handler without arguments to the signature handle() expects. The lambda keeps its own
// copy of the handler, so the caller's may go away. An empty handler is not noticed here: it
// throws std::bad_function_call once the event arrives.
EventManager::Handler ignoringEvent(std::function<void()> handler)
{
    return [handler](const libvlc_event_t *) { handler(); };
}

} // namespace

// The event manager belongs to the player it is taken from, so `mediaPlayer` must be valid here
// and outlive the use of this object.
MediaPlayerEventManager::MediaPlayerEventManager(libvlc_media_player_t *mediaPlayer)
    : EventManager(libvlc_media_player_event_manager(mediaPlayer))
{
}

void MediaPlayerEventManager::onMediaChanged(std::function<void(Media media)> handler)
{
    handle(libvlc_MediaPlayerMediaChanged, [handler](const libvlc_event_t *event) {
        // The event data is a union: only the member that matches the subscribed event type may be
        // read, so the two must be changed together.
        handler(Media::retain(event->u.media_player_media_changed.new_media));
    });
}

void MediaPlayerEventManager::onTimeChanged(std::function<void(libvlc_time_t time)> handler)
{
    handle(libvlc_MediaPlayerTimeChanged, [handler](const libvlc_event_t *event) {
        handler(event->u.media_player_time_changed.new_time);
    });
}

void MediaPlayerEventManager::onSeekableChanged(std::function<void(bool seekable)> handler)
{
    handle(libvlc_MediaPlayerSeekableChanged, [handler](const libvlc_event_t *event) {
        // libVLC reports an int: 0 becomes false, any other value true.
        handler(event->u.media_player_seekable_changed.new_seekable != 0);
    });
}

void MediaPlayerEventManager::onMuted(std::function<void()> handler)
{
    handle(libvlc_MediaPlayerMuted, ignoringEvent(std::move(handler)));
}

void MediaPlayerEventManager::onUnmuted(std::function<void()> handler)
{
    handle(libvlc_MediaPlayerUnmuted, ignoringEvent(std::move(handler)));
}

void MediaPlayerEventManager::onPlaying(std::function<void()> handler)
{
    handle(libvlc_MediaPlayerPlaying, ignoringEvent(std::move(handler)));
}

void MediaPlayerEventManager::onPaused(std::function<void()> handler)
{
    handle(libvlc_MediaPlayerPaused, ignoringEvent(std::move(handler)));
}

void MediaPlayerEventManager::onEndReached(std::function<void()> handler)
{
    handle(libvlc_MediaPlayerEndReached, ignoringEvent(std::move(handler)));
}

void MediaPlayerEventManager::onStopped(std::function<void()> handler)
{
    handle(libvlc_MediaPlayerStopped, ignoringEvent(std::move(handler)));
}

void MediaPlayerEventManager::onAudioVolume(std::function<void()> handler)
{
    handle(libvlc_MediaPlayerAudioVolume, ignoringEvent(std::move(handler)));
}

void MediaPlayerEventManager::onEncounteredError(std::function<void()> handler)
{
    handle(libvlc_MediaPlayerEncounteredError, ignoringEvent(std::move(handler)));
}

void MediaPlayerEventManager::onVout(std::function<void()> handler)
{
    handle(libvlc_MediaPlayerVout, ignoringEvent(std::move(handler)));
}

void MediaPlayerEventManager::onESAdded(std::function<void()> handler)
{
    // The event's track type and id are dropped, so the handler runs alike for audio, video and
    // subtitle tracks.
    handle(libvlc_MediaPlayerESAdded, ignoringEvent(std::move(handler)));
}

void MediaPlayerEventManager::onOpening(std::function<void()> handler)
{
    handle(libvlc_MediaPlayerOpening, ignoringEvent(std::move(handler)));
}

void MediaPlayerEventManager::onBuffering(std::function<void(float cache)> handler)
{
    handle(libvlc_MediaPlayerBuffering, [handler](const libvlc_event_t *event) {
        handler(event->u.media_player_buffering.new_cache);
    });
}

void MediaPlayerEventManager::onLengthChanged(std::function<void(libvlc_time_t length)> handler)
{
    handle(libvlc_MediaPlayerLengthChanged, [handler](const libvlc_event_t *event) {
        handler(event->u.media_player_length_changed.new_length);
    });
}

void MediaPlayerEventManager::onTitleChanged(std::function<void()> handler)
{
    handle(libvlc_MediaPlayerTitleChanged, ignoringEvent(std::move(handler)));
}

} // namespace VLC
