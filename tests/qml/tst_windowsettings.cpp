// The settings menu's deinterlacing and always-on-top choices in the real
// window: what the media item and the X server make of them, and that they
// hold across a restart of the document.

#include "documentfixture.h"
#include "x11session.h"

#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <memory>

namespace {

// The MediaPlayer enumeration's values.
enum { DeinterlacingOff, DeinterlacingAutomatic, DeinterlacingOn };

} // namespace

class tst_WindowSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void deinterlacing_data();
    void deinterlacing();
    void alwaysOnTop_data();
    void alwaysOnTop();

private:
    QVariant eval(const QString &code) const { return m_document.evaluate(code); }
    QString settingsFile() const { return m_home.filePath(QStringLiteral(".config/Orvella/orvellaplayer.ini")); }
    QVariant stored(const QString &key) const
    {
        return QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("Player/") + key);
    }
    bool restart();
    // The position of the deinterlacing menu's marked entry, -1 for none.
    int markedDeinterlacing() const;
    xcb_window_t windowId() const { return xcb_window_t(m_document.window()->winId()); }

    QTemporaryDir m_home;
    X11Display m_display;
    std::unique_ptr<TestWindowManager> m_windowManager;
    DocumentFixture m_document;
};

void tst_WindowSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    DocumentFixture::initializeMediaWindowTest(m_home.path());
}

void tst_WindowSettings::init()
{
    QFile::remove(settingsFile());
    DocumentFixture::clearMessages();
    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY(m_document.controlsReady());
}

void tst_WindowSettings::cleanup()
{
    m_document.unload();
    if (m_windowManager) {
        QVERIFY(m_windowManager->stop(m_display));
        m_windowManager.reset();
    }
    const QStringList warnings = DocumentFixture::documentWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

bool tst_WindowSettings::restart()
{
    m_document.unload();
    return m_document.loadShown(true) && QTest::qWaitFor([this] { return m_document.controlsReady(); });
}

int tst_WindowSettings::markedDeinterlacing() const
{
    return DocumentFixture::markedEntry(m_document.object(QStringLiteral("mediaPlayerDeinterlacingMenu")));
}

void tst_WindowSettings::deinterlacing_data()
{
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("mode");

    QTest::newRow("off") << QVariant() << QStringLiteral("Off") << int(DeinterlacingOff);
    QTest::newRow("on") << QVariant() << QStringLiteral("On") << int(DeinterlacingOn);
    QTest::newRow("automatic again") << QVariant(QStringLiteral("0")) << QStringLiteral("Automatic")
                                     << int(DeinterlacingAutomatic);
}

void tst_WindowSettings::deinterlacing()
{
    QFETCH(QVariant, before);
    QFETCH(QString, entry);
    QFETCH(int, mode);

    if (before.isValid()) {
        m_document.unload();
        QSettings(settingsFile(), QSettings::IniFormat).setValue(QStringLiteral("Player/deinterlacing"), before);
        QVERIFY(restart());
        QCOMPARE(eval(QStringLiteral("player.video.deinterlacing")).toInt(), before.toInt());
    } else {
        // Automatic until chosen otherwise.
        QCOMPARE(eval(QStringLiteral("player.video.deinterlacing")).toInt(), int(DeinterlacingAutomatic));
    }
    QCOMPARE(markedDeinterlacing(), eval(QStringLiteral("player.video.deinterlacing")).toInt());

    QVERIFY(m_document.chooseInSettingsMenu({QStringLiteral("Deinterlacing"), entry}));
    QTRY_COMPARE(eval(QStringLiteral("player.video.deinterlacing")).toInt(), mode);
    QCOMPARE(markedDeinterlacing(), mode);
    QTRY_COMPARE(stored(QStringLiteral("deinterlacing")).toInt(), mode);

    // The next start deinterlaces as chosen.
    QVERIFY(restart());
    QCOMPARE(eval(QStringLiteral("player.video.deinterlacing")).toInt(), mode);
    QCOMPARE(markedDeinterlacing(), mode);
}

void tst_WindowSettings::alwaysOnTop_data()
{
    QTest::addColumn<bool>("windowManager");
    // Nobody manages the window: the state it asks for as it is mapped
    // stays on it, and is all there is to read.
    QTest::newRow("without a window manager") << false;
    QTest::newRow("under Openbox") << true;
}

void tst_WindowSettings::alwaysOnTop()
{
    QFETCH(bool, windowManager);
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("The window's state is read from an X server");
    QVERIFY(m_display.isValid());
    QVERIFY2(!m_display.hasWindowManager(), "the test display runs a window manager of its own");
    if (windowManager) {
        if (!TestWindowManager::isInstalled())
            QSKIP("Openbox is not installed (scripts/setup.sh --test installs it)");
        m_windowManager.reset(new TestWindowManager);
        QVERIFY(m_windowManager->start(m_display));
        // The window was mapped before: shown again, it is managed.
        QVERIFY(restart());
    }
    const auto above = [this] { return m_display.hasState(windowId(), "_NET_WM_STATE_ABOVE"); };
    const auto switchShown = [this] {
        QObject *menu = m_document.object(QStringLiteral("mediaPlayerSettingsContextMenu"));
        QQuickItem *entry = DocumentFixture::menuEntry(menu, QStringLiteral("Always on top"));
        return entry && entry->property("checked").toBool();
    };
    QVERIFY(!above());
    QVERIFY(!switchShown());

    // Switched on in the settings menu.
    QVERIFY(m_document.chooseInSettingsMenu({QStringLiteral("Always on top")}));
    QTRY_VERIFY(eval(QStringLiteral("settings.remembered.alwaysOnTop")).toBool());
    QVERIFY(m_document.window()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(switchShown());
    QTRY_COMPARE(stored(QStringLiteral("alwaysOnTop")).toString(), QStringLiteral("true"));
    if (windowManager) {
        // The window manager keeps it above at once ...
        QTRY_VERIFY(above());
        // ... and full screen comes and goes as before.
        QTest::keyClick(m_document.window(), Qt::Key_F);
        QTRY_VERIFY(m_display.hasState(windowId(), "_NET_WM_STATE_FULLSCREEN"));
        QTRY_COMPARE(m_document.window()->geometry(), m_document.window()->screen()->geometry());
        QTest::keyClick(m_document.window(), Qt::Key_Escape);
        QTRY_VERIFY(!m_display.hasState(windowId(), "_NET_WM_STATE_FULLSCREEN"));
        QTRY_COMPARE(m_document.window()->size(), QSize(1024, 640));
        QVERIFY(above());
    }

    // The next start keeps it above from its first moment.
    QVERIFY(restart());
    QVERIFY(switchShown());
    QTRY_VERIFY(above());

    // Switched off, and off at the next start.
    QVERIFY(m_document.chooseInSettingsMenu({QStringLiteral("Always on top")}));
    QTRY_VERIFY(!eval(QStringLiteral("settings.remembered.alwaysOnTop")).toBool());
    QVERIFY(!m_document.window()->flags().testFlag(Qt::WindowStaysOnTopHint));
    QTRY_COMPARE(stored(QStringLiteral("alwaysOnTop")).toString(), QStringLiteral("false"));
    if (windowManager)
        QTRY_VERIFY(!above());
    QVERIFY(restart());
    QVERIFY(!switchShown());
    QVERIFY(!above());
}

QTEST_MAIN(tst_WindowSettings)
#include "tst_windowsettings.moc"
