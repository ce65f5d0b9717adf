/*
 * Declares callbacks for a list player's own progress, apart from the events of the MediaPlayer it
 * drives.
 */
#ifndef VLC_MEDIALISTPLAYEREVENTMANAGER_H
#define VLC_MEDIALISTPLAYEREVENTMANAGER_H

#include "eventmanager.h"
#include "media.h"

namespace VLC {

class MediaListPlayerEventManager : public EventManager
{
public:
    // The list player must outlive this object.
    explicit MediaListPlayerEventManager(libvlc_media_list_player_t *mediaListPlayer);

    void onPlayed(std::function<void()> handler);
    void onNextItemSet(std::function<void(Media media)> handler);
    void onStopped(std::function<void()> handler);
};

} // namespace VLC

#endif // VLC_MEDIALISTPLAYEREVENTMANAGER_H
