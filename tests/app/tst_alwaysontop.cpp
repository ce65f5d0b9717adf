// A window kept above the others, read back from the X server: the "above"
// state a real window manager (Openbox, started here) gives the window for
// Qt's stays-on-top hint, and the hint itself where no window manager runs.

#include "x11session.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QRasterWindow>
#include <QtGui/QScreen>
#include <QtTest/QtTest>

#include <memory>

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

    X11Display m_server;
    std::unique_ptr<TestWindowManager> m_windowManager;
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
    if (!TestWindowManager::isInstalled())
        QSKIP("Openbox is not installed (scripts/setup.sh --test installs it)");
    m_windowManager.reset(new TestWindowManager);
    QVERIFY(m_windowManager->start(m_server));
}

void tst_AlwaysOnTop::stopWindowManager()
{
    if (!m_windowManager)
        return;
    // Its mark on the root window goes with it.
    QVERIFY(m_windowManager->stop(m_server));
    m_windowManager.reset();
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
