/*
 * Owns a libVLC media list and turns its status codes into bools, with media going in and out as
 * Media references. libVLC expects its list lock to be held around counting, reading and changing;
 * these methods do not take it, so callers bracket them with lock() and unlock().
 */
#include "medialist.h"

#include "error.h"
#include "instance.h"

namespace VLC {

MediaList::MediaList(Instance &instance)
    : m_mediaList(libvlc_media_list_new(instance.get()))
{
    if (!m_mediaList)
        throw Error("libvlc_media_list_new() failed");
}

MediaList::~MediaList()
{
    // Goes first: its handlers are detached through the list's event manager, which must still
    // exist.
    m_eventManager.reset();
    libvlc_media_list_release(m_mediaList);
}

MediaListEventManager &MediaList::eventManager()
{
    // Created at the first request, then kept for the list's lifetime.
    if (!m_eventManager)
        m_eventManager.reset(new MediaListEventManager(m_mediaList));
    return *m_eventManager;
}

void MediaList::lock()
{
    libvlc_media_list_lock(m_mediaList);
}

void MediaList::unlock()
{
    libvlc_media_list_unlock(m_mediaList);
}

int MediaList::count() const
{
    return libvlc_media_list_count(m_mediaList);
}

bool MediaList::addMedia(const Media &media)
{
    return media.isValid() && libvlc_media_list_add_media(m_mediaList, media.get()) == 0;
}

bool MediaList::insertMedia(const Media &media, int index)
{
    return media.isValid() && libvlc_media_list_insert_media(m_mediaList, media.get(), index) == 0;
}

bool MediaList::removeIndex(int index)
{
    return libvlc_media_list_remove_index(m_mediaList, index) == 0;
}

int MediaList::indexOfItem(const Media &media) const
{
    return media.isValid() ? libvlc_media_list_index_of_item(m_mediaList, media.get()) : -1;
}

Media MediaList::itemAtIndex(int index) const
{
    // libVLC returns the item with a reference added for the caller, hence adopt() and not
    // retain(); with no item the result is a null Media.
    return Media::adopt(libvlc_media_list_item_at_index(m_mediaList, index));
}

} // namespace VLC
