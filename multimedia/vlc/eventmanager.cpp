/*
 * Bridges libVLC's C callbacks to std::function handlers, with a Registration as the user data
 * that leads dispatch() back to its handler.
 */
#include "eventmanager.h"

#include <new>

namespace VLC {

EventManager::EventManager(libvlc_event_manager_t *manager)
    : m_manager(manager)
{
}

EventManager::~EventManager()
{
    // Detaching needs the same type, function and data pointer as attaching did.
    for (const auto &registration : m_registrations)
        libvlc_event_detach(m_manager, registration->type, &EventManager::dispatch, registration.get());
}

void EventManager::handle(libvlc_event_e type, Handler handler)
{
    // On the heap because libVLC keeps this address until detached; if attaching fails, the
    // unique_ptr frees it.
    std::unique_ptr<Registration> registration(new Registration{type, std::move(handler)});
    if (libvlc_event_attach(m_manager, type, &EventManager::dispatch, registration.get()) != 0)
        throw std::bad_alloc();
    m_registrations.push_back(std::move(registration));
}

void EventManager::dispatch(const libvlc_event_t *event, void *data)
{
    static_cast<Registration *>(data)->handler(event);
}

} // namespace VLC
