#ifndef VLC_MEDIALIST_H
#define VLC_MEDIALIST_H

#include "media.h"
#include "medialisteventmanager.h"

#include <memory>

namespace VLC {

class Instance;

class MediaList
{
public:
    // Throws VLC::Error when the engine refuses to create the list.
    explicit MediaList(Instance &instance);
    ~MediaList();

    libvlc_media_list_t *get() const { return m_mediaList; }
    MediaListEventManager &eventManager();

    void lock();
    void unlock();

    int count() const;
    bool addMedia(const Media &media);
    bool insertMedia(const Media &media, int index);
    bool removeIndex(int index);
    int indexOfItem(const Media &media) const;
    // Null when the index is outside the list.
    Media itemAtIndex(int index) const;

private:
    MediaList(const MediaList &) = delete;
    MediaList &operator=(const MediaList &) = delete;

    libvlc_media_list_t *m_mediaList;
    std::unique_ptr<MediaListEventManager> m_eventManager;
};

} // namespace VLC

#endif // VLC_MEDIALIST_H
