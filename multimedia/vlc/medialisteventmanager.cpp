/*
 * Turns a media list's raw engine events into typed callbacks. The lambda given to handle() for an
 * event type holds its own copy of the caller's handler and reads the union member that belongs to
 * that type.
 */
#include "medialisteventmanager.h"

namespace VLC {

MediaListEventManager::MediaListEventManager(libvlc_media_list_t *mediaList)
    : EventManager(libvlc_media_list_event_manager(mediaList))
{
}

void MediaListEventManager::onWillAddItem(std::function<void(Media media, int index)> handler)
{
    handle(libvlc_MediaListWillAddItem, [handler](const libvlc_event_t *event) {
        // The item pointer belongs to the event, so it is wrapped through retain, not adopt.
        handler(Media::retain(event->u.media_list_will_add_item.item),
                event->u.media_list_will_add_item.index);
    });
}

void MediaListEventManager::onItemAdded(std::function<void(Media media, int index)> handler)
{
    handle(libvlc_MediaListItemAdded, [handler](const libvlc_event_t *event) {
        handler(Media::retain(event->u.media_list_item_added.item),
                event->u.media_list_item_added.index);
    });
}

void MediaListEventManager::onWillDeleteItem(std::function<void(Media media, int index)> handler)
{
    handle(libvlc_MediaListWillDeleteItem, [handler](const libvlc_event_t *event) {
        handler(Media::retain(event->u.media_list_will_delete_item.item),
                event->u.media_list_will_delete_item.index);
    });
}

// The item has already left the list, so the index is its former place: after deleting index 2 of
// five, itemAtIndex(2) gives what stood at 3.
void MediaListEventManager::onItemDeleted(std::function<void(Media media, int index)> handler)
{
    handle(libvlc_MediaListItemDeleted, [handler](const libvlc_event_t *event) {
        handler(Media::retain(event->u.media_list_item_deleted.item),
                event->u.media_list_item_deleted.index);
    });
}

void MediaListEventManager::onEndReached(std::function<void()> handler)
{
    handle(libvlc_MediaListEndReached, [handler](const libvlc_event_t *) { handler(); });
}

} // namespace VLC
