/*
 * Reads window properties from the X server over a connection of its own and runs openbox as a
 * child process. X11Display turns property names into atoms and waits for each reply, so an answer
 * is the server's state at that moment. TestWindowManager polls hasWindowManager() when starting
 * and stopping, since the state of the process does not tell whether the display has changed yet.
 */
#include "x11session.h"

#include <QtCore/QStandardPaths>
#include <QtTest/QTest>

#include <sys/prctl.h>
#include <csignal>
#include <cstdlib>

namespace {

class ChildProcess : public QProcess
{
protected:
    // Runs in the child before openbox replaces it. The kernel then sends SIGTERM when the parent
    // dies, even in a crash that runs no destructor.
    void setupChildProcess() override { prctl(PR_SET_PDEATHSIG, SIGTERM); }
};

} // namespace

// X11Display

X11Display::X11Display()
    : m_connection(xcb_connect(nullptr, nullptr))
{
}

X11Display::~X11Display()
{
    xcb_disconnect(m_connection);
}

bool X11Display::isValid() const
{
    // xcb_connect() does not return null on failure; the connection it returns carries the error.
    return !xcb_connection_has_error(m_connection);
}

xcb_atom_t X11Display::atom(const char *name)
{
    // The 0 has the server create an unknown name, so XCB_ATOM_NONE means that the request failed.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

QVector<xcb_atom_t> X11Display::atoms(xcb_window_t window, const char *property)
{
    QVector<xcb_atom_t> result;
    // Reads at most 64 atoms. A property that is missing or of another type has no value, which
    // gives an empty list.
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(property), XCB_ATOM_ATOM, 0, 64), nullptr);
    if (reply) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        for (int index = 0; index < xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t)); ++index)
            result.append(values[index]);
        std::free(reply);
    }
    return result;
}

bool X11Display::hasState(xcb_window_t window, const char *state)
{
    return atoms(window, "_NET_WM_STATE").contains(atom(state));
}

bool X11Display::hasWindowManager()
{
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    // The root window names a check window, which must name itself in the same property. If that
    // window is gone, the second read gives XCB_WINDOW_NONE and the comparison fails.
    const xcb_window_t check = windowProperty(root, "_NET_SUPPORTING_WM_CHECK");
    // The mark outlives a window manager that has gone; its window not.
    return check != XCB_WINDOW_NONE && windowProperty(check, "_NET_SUPPORTING_WM_CHECK") == check;
}

xcb_window_t X11Display::windowProperty(xcb_window_t window, const char *property)
{
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, window, atom(property), XCB_ATOM_WINDOW, 0, 1), nullptr);
    xcb_window_t value = XCB_WINDOW_NONE;
    if (reply && xcb_get_property_value_length(reply) >= int(sizeof(xcb_window_t)))
        value = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
    std::free(reply);
    return value;
}

// TestWindowManager

TestWindowManager::TestWindowManager() = default;

TestWindowManager::~TestWindowManager()
{
    if (m_process) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
    }
}

bool TestWindowManager::isInstalled()
{
    return !QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty();
}

bool TestWindowManager::start(X11Display &display)
{
    m_process.reset(new ChildProcess);
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    m_process->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!m_process->waitForStarted() || !QTest::qWaitFor([&] { return display.hasWindowManager(); }, 20000))
        return false;
    // It marks the root window before it takes the first window in.
    QTest::qWait(500);
    return true;
}

bool TestWindowManager::stop(X11Display &display)
{
    // Nothing was started, so this succeeds without looking at the display.
    if (!m_process)
        return true;
    m_process->terminate();
    if (!m_process->waitForFinished(5000))
        m_process->kill();
    m_process.reset();
    return QTest::qWaitFor([&] { return !display.hasWindowManager(); }, 20000);
}
