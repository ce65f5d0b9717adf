#ifndef VLC_EVENTMANAGER_H
#define VLC_EVENTMANAGER_H

#include <vlc/vlc.h>

#include <functional>
#include <list>
#include <memory>

namespace VLC {

// Owns the handlers registered on one engine object's event manager and
// detaches them when destroyed. libVLC delivers an event under its manager's
// lock and detaching takes the same lock, so no handler runs once the
// destructor has returned.
class EventManager
{
public:
    using Handler = std::function<void(const libvlc_event_t *event)>;

    explicit EventManager(libvlc_event_manager_t *manager);
    virtual ~EventManager();

    // Throws std::bad_alloc when the engine cannot register the handler.
    void handle(libvlc_event_e type, Handler handler);

private:
    EventManager(const EventManager &) = delete;
    EventManager &operator=(const EventManager &) = delete;

    struct Registration
    {
        libvlc_event_e type;
        Handler handler;
    };

    static void dispatch(const libvlc_event_t *event, void *data);

    libvlc_event_manager_t *m_manager;
    std::list<std::unique_ptr<Registration>> m_registrations;
};

} // namespace VLC

#endif // VLC_EVENTMANAGER_H
