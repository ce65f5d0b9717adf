#ifndef ORVELLA_BENCHMARKS_WINDOWDAMAGE_H
#define ORVELLA_BENCHMARKS_WINDOWDAMAGE_H

// Pictures a program presents, counted from outside it: the X server's
// damage events on its top-level window. Open before starting the program,
// so that the window's mapping is seen.

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <cstdlib>

class WindowDamage
{
public:
    WindowDamage()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_damage_query_version_reply_t *version = xcb_damage_query_version_reply(
            m_connection, xcb_damage_query_version(m_connection, 1, 1), nullptr);
        const xcb_query_extension_reply_t *extension = xcb_get_extension_data(m_connection, &xcb_damage_id);
        m_usable = version && extension && extension->present;
        if (m_usable)
            m_firstEvent = extension->first_event;
        std::free(version);
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~WindowDamage() { xcb_disconnect(m_connection); }

    bool isUsable() const { return m_usable; }
    bool hasWindow() const { return m_damage != XCB_NONE; }

    // Reads what the server sent: the first large top-level window mapped
    // becomes the watched one; each batch of damage on it that covers at
    // least half the window (a picture, not a label changing) counts once.
    // A program flushes one picture in a few requests close together, on a
    // loaded machine some milliseconds apart: damage less than 8 ms (half a
    // picture at 60 per second) after the last counted is the same picture.
    void poll()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            const uint8_t type = event->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY && m_damage == XCB_NONE && m_usable)
                watch(reinterpret_cast<xcb_map_notify_event_t *>(event)->window);
            else if (type == m_firstEvent + XCB_DAMAGE_NOTIFY)
                count(*reinterpret_cast<xcb_damage_notify_event_t *>(event));
            std::free(event);
        }
    }

    // Pictures since start().
    void start() { m_atStart = m_pictures; }
    int pictures() const { return m_pictures - m_atStart; }

private:
    void watch(xcb_window_t window)
    {
        xcb_get_geometry_reply_t *geometry =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
        if (geometry && geometry->width >= 700 && geometry->height >= 450) {
            m_windowArea = int(geometry->width) * int(geometry->height);
            m_damage = xcb_generate_id(m_connection);
            xcb_damage_create(m_connection, m_damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
            xcb_flush(m_connection);
        }
        std::free(geometry);
    }

    void count(const xcb_damage_notify_event_t &event)
    {
        // Emptied again, so that the next picture reports anew.
        xcb_damage_subtract(m_connection, m_damage, XCB_NONE, XCB_NONE);
        xcb_flush(m_connection);
        if (int(event.area.width) * int(event.area.height) * 2 < m_windowArea
            || (m_counted && event.timestamp - m_last < 8))
            return;
        m_counted = true;
        m_last = event.timestamp;
        ++m_pictures;
    }

    xcb_connection_t *m_connection;
    bool m_usable = false;
    uint8_t m_firstEvent = 0;
    xcb_damage_damage_t m_damage = XCB_NONE;
    int m_windowArea = 0;
    bool m_counted = false;
    xcb_timestamp_t m_last = 0;
    int m_pictures = 0;
    int m_atStart = 0;
};

#endif // ORVELLA_BENCHMARKS_WINDOWDAMAGE_H
