/*
 * Declares typed callbacks for the changes of one media list, with paired events before and after
 * an insertion or a removal.
 */
#ifndef VLC_MEDIALISTEVENTMANAGER_H
#define VLC_MEDIALISTEVENTMANAGER_H

#include "eventmanager.h"
#include "media.h"

namespace VLC {

class MediaListEventManager : public EventManager
{
public:
    // The list must outlive this object, since libVLC's event manager belongs to it.
    explicit MediaListEventManager(libvlc_media_list_t *mediaList);

    void onWillAddItem(std::function<void(Media media, int index)> handler);
    void onItemAdded(std::function<void(Media media, int index)> handler);
    void onWillDeleteItem(std::function<void(Media media, int index)> handler);
    void onItemDeleted(std::function<void(Media media, int index)> handler);
    void onEndReached(std::function<void()> handler);
};

} // namespace VLC

#endif // VLC_MEDIALISTEVENTMANAGER_H
