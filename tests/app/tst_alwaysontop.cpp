// A window kept above the others, read back from the X server: the "above"
// state a real window manager (Openbox, started here) gives the window for
// Qt's stays-on-top hint, and the hint itself where no window manager runs.

#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtGui/QGuiApplication>
#include <QtGui/QRasterWindow>
#include <QtGui/QScreen>
#include <QtTest/QtTest>

#include <xcb/xcb.h>

#include <sys/prctl.h>
#include <csignal>
#include <cstdlib>
#include <memory>

namespace {

// A child that ends with the test, even when the test does not end well:
// the other tests on this X display must not find a window manager.
class ChildProcess : public QProcess
{
protected:
    void setupChildProcess() override { prctl(PR_SET_PDEATHSIG, SIGTERM); }
};

// The window's properties as the X server holds them, on a connection of
// the test's own.
class XServer
{
public:
    XServer()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
    }
    ~XServer() { xcb_disconnect(m_connection); }

    bool isValid() const { return !xcb_connection_has_error(m_connection); }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
        std::free(reply);
        return atom;
    }

    // The atoms of a list property: the window's _NET_WM_STATE.
    QVector<xcb_atom_t> atoms(xcb_window_t window, const char *property)
    {
        QVector<xcb_atom_t> result;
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

    bool hasState(xcb_window_t window, const char *state)
    {
        return atoms(window, "_NET_WM_STATE").contains(atom(state));
    }

    // A window manager that follows the desktop's conventions says so on
    // the root window.
    bool hasWindowManager()
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_window_t check = windowProperty(root, "_NET_SUPPORTING_WM_CHECK");
        // The mark outlives a window manager that has gone; its window not.
        return check != XCB_WINDOW_NONE && windowProperty(check, "_NET_SUPPORTING_WM_CHECK") == check;
    }

private:
    xcb_window_t windowProperty(xcb_window_t window, const char *property)
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(property), XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t value = XCB_WINDOW_NONE;
        if (reply && xcb_get_property_value_length(reply) >= int(sizeof(xcb_window_t)))
            value = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
        std::free(reply);
        return value;
    }

    xcb_connection_t *m_connection;
};

} // namespace

class tst_AlwaysOnTop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void hintWithoutWindowManager();
    void aboveUnderWindowManager();
    void fullScreenUnaffected();

private:
    void startWindowManager();
    void stopWindowManager();
    bool showWindow(Qt::WindowFlags flags);

    XServer m_server;
    std::unique_ptr<ChildProcess> m_windowManager;
    std::unique_ptr<QRasterWindow> m_window;
};

void tst_AlwaysOnTop::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("The window's state is read from an X server");
    QVERIFY(m_server.isValid());
    QVERIFY2(!m_server.hasWindowManager(), "the test display runs a window manager of its own");
}

void tst_AlwaysOnTop::cleanupTestCase()
{
    stopWindowManager();
}

void tst_AlwaysOnTop::init()
{
    m_window.reset(new QRasterWindow);
    m_window->resize(320, 240);
}

void tst_AlwaysOnTop::cleanup()
{
    m_window.reset();
    stopWindowManager();
}

void tst_AlwaysOnTop::startWindowManager()
{
    if (QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
        QSKIP("Openbox is not installed (scripts/setup.sh --test installs it)");
    m_windowManager.reset(new ChildProcess);
    m_windowManager->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_windowManager->setStandardOutputFile(QProcess::nullDevice());
    m_windowManager->start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY(m_windowManager->waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(m_server.hasWindowManager(), 10000);
    // It marks the root window before it takes the first window in.
    QTest::qWait(500);
}

void tst_AlwaysOnTop::stopWindowManager()
{
    if (!m_windowManager)
        return;
    m_windowManager->terminate();
    if (!m_windowManager->waitForFinished(5000))
        m_windowManager->kill();
    m_windowManager.reset();
    // Its mark on the root window goes with it.
    QTRY_VERIFY(!m_server.hasWindowManager());
}

bool tst_AlwaysOnTop::showWindow(Qt::WindowFlags flags)
{
    m_window->setFlags(flags);
    // A window mapped while the window manager still starts may never be
    // managed: mapped again, it is.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_window->show();
        if (QTest::qWaitForWindowExposed(m_window.get(), 5000))
            return true;
        m_window->hide();
    }
    return false;
}

void tst_AlwaysOnTop::hintWithoutWindowManager()
{
    // Nobody manages the window: what it asks for stays on it as it was
    // mapped.
    QVERIFY(showWindow(Qt::Window | Qt::WindowStaysOnTopHint));
    QVERIFY(m_server.hasState(xcb_window_t(m_window->winId()), "_NET_WM_STATE_ABOVE"));

    m_window->hide();
    QVERIFY(showWindow(Qt::Window));
    QTRY_VERIFY(!m_server.hasState(xcb_window_t(m_window->winId()), "_NET_WM_STATE_ABOVE"));
}

void tst_AlwaysOnTop::aboveUnderWindowManager()
{
    startWindowManager();
    QVERIFY(showWindow(Qt::Window | Qt::WindowStaysOnTopHint));
    const xcb_window_t window = xcb_window_t(m_window->winId());
    QTRY_VERIFY(m_server.hasState(window, "_NET_WM_STATE_ABOVE"));

    // Switched off and on again while shown, as a settings switch does.
    m_window->setFlag(Qt::WindowStaysOnTopHint, false);
    m_window->show();
    QTRY_VERIFY(!m_server.hasState(window, "_NET_WM_STATE_ABOVE"));
    m_window->setFlag(Qt::WindowStaysOnTopHint, true);
    m_window->show();
    QTRY_VERIFY(m_server.hasState(xcb_window_t(m_window->winId()), "_NET_WM_STATE_ABOVE"));
}

void tst_AlwaysOnTop::fullScreenUnaffected()
{
    startWindowManager();
    QVERIFY(showWindow(Qt::Window | Qt::WindowStaysOnTopHint));
    const xcb_window_t window = xcb_window_t(m_window->winId());
    QTRY_VERIFY(m_server.hasState(window, "_NET_WM_STATE_ABOVE"));

    m_window->showFullScreen();
    QTRY_VERIFY(m_server.hasState(window, "_NET_WM_STATE_FULLSCREEN"));
    QTRY_COMPARE(m_window->geometry(), m_window->screen()->geometry());
    m_window->showNormal();
    QTRY_VERIFY(!m_server.hasState(window, "_NET_WM_STATE_FULLSCREEN"));
    QVERIFY(m_server.hasState(window, "_NET_WM_STATE_ABOVE"));
    QTRY_COMPARE(m_window->size(), QSize(320, 240));
}

QTEST_MAIN(tst_AlwaysOnTop)

#include "tst_alwaysontop.moc"
