#ifndef ORVELLA_X11SESSION_H
#define ORVELLA_X11SESSION_H

// The test's X display as the X server holds it, and a real window manager
// for it: what a window asked for and what a window manager made of it.

#include <QtCore/QProcess>
#include <QtCore/QVector>

#include <xcb/xcb.h>

#include <memory>

// The windows' properties, read on a connection of the test's own.
class X11Display
{
public:
    X11Display();
    ~X11Display();

    bool isValid() const;

    xcb_atom_t atom(const char *name);
    // The atoms of a list property, such as a window's _NET_WM_STATE.
    QVector<xcb_atom_t> atoms(xcb_window_t window, const char *property);
    bool hasState(xcb_window_t window, const char *state);
    // A window manager that follows the desktop's conventions says so on
    // the root window.
    bool hasWindowManager();

private:
    xcb_window_t windowProperty(xcb_window_t window, const char *property);

    xcb_connection_t *m_connection;
};

// Openbox on the test's display, ended with the test even when the test
// does not end well: the other tests on the display must not find a window
// manager.
class TestWindowManager
{
public:
    TestWindowManager();
    ~TestWindowManager();

    static bool isInstalled();
    // Starts it and waits until it has taken the display.
    bool start(X11Display &display);
    // Stops it and waits until its mark on the root window has gone.
    bool stop(X11Display &display);

private:
    std::unique_ptr<QProcess> m_process;
};

#endif // ORVELLA_X11SESSION_H
