/*
 * Forwards a list player's engine events to plain callbacks through handle(); only the next-item
 * event has data to pass on.
 */
#include "medialistplayereventmanager.h"

namespace VLC {

MediaListPlayerEventManager::MediaListPlayerEventManager(libvlc_media_list_player_t *mediaListPlayer)
    : EventManager(libvlc_media_list_player_event_manager(mediaListPlayer))
{
}

void MediaListPlayerEventManager::onPlayed(std::function<void()> handler)
{
    handle(libvlc_MediaListPlayerPlayed, [handler](const libvlc_event_t *) { handler(); });
}

void MediaListPlayerEventManager::onNextItemSet(std::function<void(Media media)> handler)
{
    handle(libvlc_MediaListPlayerNextItemSet, [handler](const libvlc_event_t *event) {
        // The event only lends its item pointer, so the handler's Media is made with retain rather
        // than adopt.
        handler(Media::retain(event->u.media_list_player_next_item_set.item));
    });
}

void MediaListPlayerEventManager::onStopped(std::function<void()> handler)
{
    handle(libvlc_MediaListPlayerStopped, [handler](const libvlc_event_t *) { handler(); });
}

} // namespace VLC
