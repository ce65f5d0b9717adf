/*
 * Drives the player's real QML document with synthetic keys, mouse and wheel events, MPRIS calls
 * and script, then reads the outcome back by evaluating script in that same document.
 * initTestCase() points configuration and cache at a temporary directory before the application is
 * set up, and makes the media files. QtTest then runs init() and cleanup() around each data row,
 * so each row begins with a freshly loaded document and no settings file, and ends with a check
 * for document warnings. Most playback tests start from the state playTwoClips() leaves: clip A
 * playing near 30 seconds at volume 50. The engine answers asynchronously, so effects are polled
 * with a timeout, while "nothing happened" is checked after a fixed wait.
 */
#include "documentfixture.h"
#include "localnetworktypes.h"

#include "applicationdelegate.h"
#include "mediacontrols.h"
#include "mediaplayer.h"
#include "qmlmultimedia_plugin.h"
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtGui/QWheelEvent>
#include <QtQuick/QQuickItem>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCall>
#include <QtDBus/QDBusVariant>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

namespace {

// Turns text into a quoted, escaped script literal, so paths with quotes or backslashes survive
// being pasted into code for eval(). The result brings its own quotes; callers must not add more.
QString jsString(const QString &text)
{
    // A JSON document holds an array or object at its top level, so the string travels in a
    // one-element array whose brackets are cut off again: a"b becomes ["a\"b"] and then "a\"b".
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Gives the path of a test video with sound. The name goes into both the file name and the title
// tag, so "A" gives controls-A.mp4 titled "Clip A".
QString clip(const QString &name)
{
    // 90 seconds leave room for a start at 30 seconds plus a jump ahead without reaching the end.
    // A key frame every 15 frames at 15 frames a second means one per second, which gives seeks a
    // close target.
    return TestMedia::ensure(QStringLiteral("controls-%1.mp4").arg(name),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=160x120:rate=15:duration=90"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:duration=90"),
                              QStringLiteral("-c:v"), QStringLiteral("libx264"),
                              QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                              QStringLiteral("-g"), QStringLiteral("15"),
                              QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
                              QStringLiteral("-metadata"), QStringLiteral("title=Clip %1").arg(name)});
}

// Ogg Opus of `seconds`: the engine tells its length 6.5 ms longer.
QString opus(const QString &seconds)
{
    // The length is text because it is pasted into both the file name and the tone's duration:
    // "29.4" gives controls-tone-29.4s.opus and duration=29.4.
    return TestMedia::ensure(QStringLiteral("controls-tone-%1s.opus").arg(seconds),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                              QStringLiteral("-c:a"), QStringLiteral("libopus")});
}

// A tone with no video stream, which is what brings up the audio-only view. audioOnlyCover()
// expects exactly the title and artist written here.
QString song()
{
    return TestMedia::ensure(QStringLiteral("controls-song.mp3"),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=330:duration=60"),
                              QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                              QStringLiteral("-metadata"), QStringLiteral("title=Some Song"),
                              QStringLiteral("-metadata"), QStringLiteral("artist=Some Artist")});
}

} // namespace

// The window's keyboard and mouse commands, the choices it remembers between
// runs and its audio-only view: the real document with the real media item.
class tst_WindowControls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // QtTest pairs a slot with the one of the same name ending in _data: the latter fills a table
    // and the former runs once per row.
    void keys_data();
    void keys();
    void spaceAfterClickingAButton_data();
    void spaceAfterClickingAButton();
    void commandRoads_data();
    void commandRoads();
    void keysInsideMenus_data();
    void keysInsideMenus();
    void keyShowsChrome();
    void pictureMouse();
    void rememberedAtNextStart_data();
    void rememberedAtNextStart();
    void choicesKeptOnChange();
    void audioOnlyCover();
    void toolBarLength_data();
    void toolBarLength();

private:
    // The script sees the document's own names, such as player, root and _m, so it is called only
    // while a document is loaded.
    QVariant eval(const QString &code) const { return m_document.evaluate(code); }
    void playTwoClips();
    QStringList usageActions() const;
    // Holds only because initTestCase() makes the temporary directory the configuration home. The
    // tests read and write this file directly, with the document unloaded whenever they write to
    // it.
    QString settingsFile() const { return m_config.path() + QStringLiteral("/Orvella/orvellaplayer.ini"); }

    // Declared before the document, so it is destroyed after it: the directory outlives whatever
    // still uses the settings in it.
    QTemporaryDir m_config;
    DocumentFixture m_document;
};

// A failed check here makes QtTest skip all the test functions, so missing media shows up once and
// not as a timeout in each row.
void tst_WindowControls::initTestCase()
{
    // Installed first, so messages from the setup below pass through it as well.
    DocumentFixture::installMessageHandler();
    QVERIFY(m_config.isValid());
    // Both variables must be set before the application is initialized; a settings path looked up
    // earlier could lead to the user's own configuration.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_config.path() + QStringLiteral("/cache")));
    DocumentFixture::initializeApplication();
    Korvo::Multimedia::initialize();
    // Both URLs name a port on this machine, so the results do not hang on an outside server.
    LocalNetworkTypes::registerTypes(QUrl(QStringLiteral("https://127.0.0.1:1/version.txt")),
                                     QStringLiteral("http://127.0.0.1:1"));
    // Rows unload the document, and the Ctrl+Q row hides its window. By default the loss of the
    // last window asks the application to quit, in the middle of the run.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QVERIFY(!clip(QStringLiteral("A")).isEmpty());
    QVERIFY(!clip(QStringLiteral("B")).isEmpty());
    QVERIFY(!song().isEmpty());
    QVERIFY(!opus(QStringLiteral("30")).isEmpty());
    QVERIFY(!opus(QStringLiteral("29.4")).isEmpty());
}

void tst_WindowControls::init()
{
    // Done while no document is loaded, so the new one starts from defaults. With no file there
    // the call merely returns false, which is ignored.
    QFile::remove(settingsFile());
    DocumentFixture::clearMessages();
    QVERIFY(m_document.loadShown(true));
    // The window is shown before its controls exist, so tests that look for buttons or menus must
    // not start until they are ready.
    QTRY_VERIFY_WITH_TIMEOUT(m_document.controlsReady(), 20000);
}

// Unloads before it collects the warnings, so those raised while the document is torn down fail
// the test too.
void tst_WindowControls::cleanup()
{
    m_document.unload();
    const QStringList warnings = DocumentFixture::documentWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// Lists the actions the player reported, in the order of the hits. "play" is left out because
// starting a file is part of the setup and of the next and previous commands: play, next_file,
// play gives just next_file.
QStringList tst_WindowControls::usageActions() const
{
    QStringList actions;
    for (const DocumentFixture::Hit &hit : DocumentFixture::hits()) {
        if (hit.value(QStringLiteral("ec")) == QLatin1String("player") && hit.value(QStringLiteral("ea")) != QLatin1String("play"))
            actions.append(hit.value(QStringLiteral("ea")));
    }
    return actions;
}

// Plays clip A of the playlist [A, B] from 30 seconds, volume 50.
void tst_WindowControls::playTwoClips()
{
    eval(QStringLiteral("player.appendMedia(%1)").arg(jsString(QUrl::fromLocalFile(clip(QStringLiteral("A"))).toString())));
    eval(QStringLiteral("player.appendMedia(%1)").arg(jsString(QUrl::fromLocalFile(clip(QStringLiteral("B"))).toString())));
    eval(QStringLiteral("player.play(0)"));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    // The entries were added as file URLs, but the source reads back as a plain local path, so it
    // is compared with the path itself.
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.source")).toString(), clip(QStringLiteral("A")), 20000);
    // Playing does not yet mean seekable, and the jump to 30 seconds below needs both.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.seekable")).toBool(), 20000);
    // In the middle of the range a step of 5 shows in either direction, as 55 or 45. At the
    // default of 100 a step up could not be seen.
    eval(QStringLiteral("player.volume = 50"));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.volume")).toInt(), 50, 20000);
    eval(QStringLiteral("player.time = 30000"));
    // The clip keeps playing while the time is polled, so the position is only compared to within
    // 1.5 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(eval(QStringLiteral("player.time")).toLongLong() - 30000) < 1500, 20000);
    // Late messages from starting and seeking get time to arrive, so that the clearing below
    // removes them and the caller sees only what its own action causes.
    QTest::qWait(300);
    DocumentFixture::clearMessages();
}

// Each row names a key, the script that proves its effect and the usage action it reports. The
// effect must be false in the state playTwoClips() leaves, since keys() checks that before it
// presses anything.
void tst_WindowControls::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // A script that is true once the key has had its effect.
    QTest::addColumn<QString>("effect");
    // Empty means that the command must report nothing.
    QTest::addColumn<QString>("usageAction");

    const QString paused = QStringLiteral("!player.playing");
    const QString fullScreen = QStringLiteral("root.visibility === ApplicationWindow.FullScreen");
    const QString nextPlays = QStringLiteral("player.source === %1").arg(jsString(clip(QStringLiteral("B"))));
    // A jump is 10 seconds from about 30000 ms, so it lands near 20000 or 40000. The 2500 ms
    // allowance covers the playing time that passes meanwhile and still excludes the starting
    // point.
    const QString back = QStringLiteral("Math.abs(player.time - 20000) < 2500");
    const QString ahead = QStringLiteral("Math.abs(player.time - 40000) < 2500");
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << paused << QString();
    QTest::newRow("media Play") << int(Qt::Key_MediaPlay) << 0 << paused << QString();
    QTest::newRow("media Play/Pause") << int(Qt::Key_MediaTogglePlayPause) << 0 << paused << QString();
    QTest::newRow("F") << int(Qt::Key_F) << 0 << fullScreen << QStringLiteral("fullscreen");
    QTest::newRow("F11") << int(Qt::Key_F11) << 0 << fullScreen << QStringLiteral("fullscreen");
    QTest::newRow("M") << int(Qt::Key_M) << 0 << QStringLiteral("player.muted") << QString();
    QTest::newRow("media Mute") << int(Qt::Key_VolumeMute) << 0 << QStringLiteral("player.muted") << QString();
    QTest::newRow("Left") << int(Qt::Key_Left) << 0 << back << QStringLiteral("rw");
    QTest::newRow("Right") << int(Qt::Key_Right) << 0 << ahead << QStringLiteral("ff");
    QTest::newRow("Up") << int(Qt::Key_Up) << 0 << QStringLiteral("player.volume === 55") << QString();
    QTest::newRow("Down") << int(Qt::Key_Down) << 0 << QStringLiteral("player.volume === 45") << QString();
    QTest::newRow("N") << int(Qt::Key_N) << 0 << nextPlays << QStringLiteral("next_file");
    QTest::newRow("media Next") << int(Qt::Key_MediaNext) << 0 << nextPlays << QStringLiteral("next_file");
    // In the loop of two, the previous entry of the first is the second.
    QTest::newRow("P") << int(Qt::Key_P) << 0 << nextPlays << QStringLiteral("prev_file");
    QTest::newRow("media Previous") << int(Qt::Key_MediaPrevious) << 0 << nextPlays << QStringLiteral("prev_file");
    QTest::newRow("Ctrl+O") << int(Qt::Key_O) << int(Qt::ControlModifier) << QStringLiteral("mediaFinder.visible")
                            << QString();
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier) << QStringLiteral("!root.visible") << QString();
}

void tst_WindowControls::keys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, effect);
    QFETCH(QString, usageAction);

    playTwoClips();
    // Without this check a row would pass even if its key did nothing.
    QVERIFY(!eval(effect).toBool());
    // Media keys carry no text, which keyClick() cannot make up.
    const QString text = key < 0x80 && !modifiers ? QString(QChar(key).toLower()) : QString();
    // Keys below 0x80 are sent with their lower-case character: F (0x46) carries "f" and Space
    // carries a blank. F11, the arrows and the Ctrl combinations go out with empty text.
    QTest::sendKeyEvent(QTest::Click, m_document.window(), Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    QTRY_VERIFY_WITH_TIMEOUT(eval(effect).toBool(), 20000);
    // A second or unwanted usage event may trail the effect; the comparison is exact, so it would
    // be caught here.
    QTest::qWait(200);
    QCOMPARE(usageActions(), usageAction.isEmpty() ? QStringList() : QStringList{usageAction});

    // The file dialog and full screen are undone before cleanup() unloads the document.
    if (eval(QStringLiteral("mediaFinder.visible")).toBool())
        eval(QStringLiteral("mediaFinder.close()"));
    if (eval(QStringLiteral("root.visibility === ApplicationWindow.FullScreen")).toBool())
        eval(QStringLiteral("root.showNormal()"));
}

void tst_WindowControls::commandRoads_data()
{
    // How the user asks: "key" (the key's text), "button" (the tool bar
    // button's icon), "menu" (the settings menu's entries, by "|") or
    // "media controls" (a call of the desktop's MPRIS client, or a property
    // it sets as "Name=value").
    QTest::addColumn<QString>("road");
    // QtTest stores plain literals in a row as QString, so they fit these columns without a
    // wrapper.
    QTest::addColumn<QString>("input");
    // A script that is true once the command has had its effect.
    QTest::addColumn<QString>("effect");
    QTest::addColumn<QString>("usageAction");

    // In the loop of two, the next and the previous entry of the first are
    // both the second.
    const QString otherPlays = QStringLiteral("player.source === %1").arg(jsString(clip(QStringLiteral("B"))));
    QTest::newRow("next by key") << "key" << "n" << otherPlays << "next_file";
    QTest::newRow("next by button") << "button" << "skip_next" << otherPlays << "next_file";
    QTest::newRow("next by media controls") << "media controls" << "Next" << otherPlays << "next_file";
    QTest::newRow("previous by key") << "key" << "p" << otherPlays << "prev_file";
    QTest::newRow("previous by button") << "button" << "skip_previous" << otherPlays << "prev_file";
    QTest::newRow("previous by media controls") << "media controls" << "Previous" << otherPlays << "prev_file";
    // A command that reports nothing reports nothing on every road.
    const QString faster = QStringLiteral("Math.abs(player.playback.rate - 1.25) < 0.001");
    // One press must land on the same 1.25 that the menu entry and the Rate property name
    // outright.
    QTest::newRow("faster by key") << "key" << "]" << faster << "";
    // The input splits into two labels, "Playback speed" and the entry below it, whose text ends
    // in a multiplication sign written as an escape.
    QTest::newRow("faster by menu") << "menu" << QStringLiteral("Playback speed|1.25\u00d7") << faster << "";
    QTest::newRow("faster by media controls") << "media controls" << "Rate=1.25" << faster << "";
}

// Every road to a command is the same command: the same effect and the same
// usage event, the desktop's media controls included.
void tst_WindowControls::commandRoads()
{
    QFETCH(QString, road);
    QFETCH(QString, input);
    QFETCH(QString, effect);
    QFETCH(QString, usageAction);

    // The media controls on a session bus of the test's own.
    QProcess bus;
    // --nofork keeps the daemon a direct child, so terminate() reaches it, and --print-address=1
    // writes its address to standard output, where it is read below.
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                              QStringLiteral("--print-address=1")});
    QVERIFY(bus.waitForStarted());
    // A failed check returns from the function early; the guard still drops both named connections
    // and stops the daemon then.
    const auto stopBus = qScopeGuard([&bus] {
        QDBusConnection::disconnectFromBus(QStringLiteral("window"));
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
        bus.terminate();
        bus.waitForFinished(5000);
    });
    // Waits for a complete line, since readLine() could otherwise return only part of the address.
    QTRY_VERIFY_WITH_TIMEOUT(bus.canReadLine(), 20000);
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    auto *player = m_document.root()->findChild<Korvo::MediaPlayer *>();
    QVERIFY(player);
    // The controls and the client below use separate named connections, so calls really cross the
    // bus as they would between two programs. Declared after the guard, the controls are destroyed
    // before it runs, while the bus is still up.
    Korvo::MediaControls controls(m_document.root(), player, QDBusConnection::connectToBus(address, QStringLiteral("window")));
    QVERIFY(controls.isRegistered());
    QDBusConnection desktop = QDBusConnection::connectToBus(address, QStringLiteral("desktop"));
    QVERIFY(desktop.isConnected());

    playTwoClips();
    QVERIFY(!eval(effect).toBool());
    // The pointer brings the bars in for the buttons.
    QQuickWindow *window = m_document.window();
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("_m.keepToolBarVisible")).toBool(), 20000);
    // Drops what the pointer move left behind, so only the command itself is counted.
    DocumentFixture::clearMessages();

    if (road == QLatin1String("key")) {
        // The key road reads only the first character of the input, so its rows hold a single
        // Latin-1 character.
        QTest::keyClick(window, input.at(0).toLatin1());
    } else if (road == QLatin1String("button")) {
        QQuickItem *button = m_document.buttonWithIcon(input);
        QVERIFY(button);
        // The pointer goes to the button before the click, as a user's would, so the button is
        // hovered when it is pressed.
        QTest::mouseMove(window, m_document.centreOf(button));
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, m_document.centreOf(button));
    } else if (road == QLatin1String("menu")) {
        QVERIFY(m_document.chooseInSettingsMenu(input.split(QLatin1Char('|'))));
    } else {
        const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
        const QString interface = QStringLiteral("org.mpris.MediaPlayer2.Player");
        QDBusMessage call;
        // An equals sign marks a property to set, anything else a method to call without
        // arguments: "Rate=1.25" sets Rate, "Next" calls Next.
        if (input.contains(QLatin1Char('='))) {
            call = QDBusMessage::createMethodCall(controls.serviceName(), path,
                                                  QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
            // The Set call takes the interface, the property name and a variant. "Rate=1.25"
            // splits into "Rate" and the number 1.25, and the QDBusVariant wrapper makes it go out
            // as a variant and not as a bare double.
            call << interface << input.section(QLatin1Char('='), 0, 0)
                 << QVariant::fromValue(QDBusVariant(input.section(QLatin1Char('='), 1).toDouble()));
        } else {
            call = QDBusMessage::createMethodCall(controls.serviceName(), path, interface, input);
        }
        // Answered by this very thread: the call must not block it.
        desktop.asyncCall(call);
    }
    QTRY_VERIFY_WITH_TIMEOUT(eval(effect).toBool(), 20000);
    // The usage event may come later than the effect, so it is waited for. For a row that expects
    // none this passes at once, and the repeated check after the pause below does the work.
    QTRY_COMPARE_WITH_TIMEOUT(usageActions(), usageAction.isEmpty() ? QStringList() : QStringList{usageAction}, 20000);
    // Nothing more follows.
    QTest::qWait(300);
    QCOMPARE(usageActions(), usageAction.isEmpty() ? QStringList() : QStringList{usageAction});
}

void tst_WindowControls::spaceAfterClickingAButton_data()
{
    QTest::addColumn<QString>("icon");
    // A script that is true once the click has had its effect.
    QTest::addColumn<QString>("effect");
    QTest::newRow("settings") << QStringLiteral("settings") << QStringLiteral("mediaPlayerSettingsContextMenu.opened");
    QTest::newRow("next") << QStringLiteral("skip_next")
                          << QStringLiteral("player.source === %1").arg(jsString(clip(QStringLiteral("B"))));
    // The mute button is looked up by the icon it shows at volume 50, which playTwoClips() sets.
    QTest::newRow("mute") << QStringLiteral("volume_down") << QStringLiteral("player.muted");
}

// Clicks a button, then checks that Space still means play and pause for the whole window and does
// not press that button again.
void tst_WindowControls::spaceAfterClickingAButton()
{
    QFETCH(QString, icon);
    QFETCH(QString, effect);
    playTwoClips();
    QQuickItem *button = m_document.buttonWithIcon(icon);
    QVERIFY(button);
    QTest::mouseMove(m_document.window(), m_document.centreOf(button));
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, m_document.centreOf(button));
    // A button with keyboard focus would take the next Space as a click on itself.
    QVERIFY(!button->hasActiveFocus());
    QTRY_VERIFY_WITH_TIMEOUT(eval(effect).toBool(), 20000);
    // Only the settings row leaves a menu open. It has to be gone first, because an open menu
    // takes the keys for itself.
    if (eval(QStringLiteral("mediaPlayerSettingsContextMenu.visible")).toBool()) {
        QTest::keyClick(m_document.window(), Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!eval(QStringLiteral("mediaPlayerSettingsContextMenu.visible")).toBool(), 20000);
    }
    // Noted after the click has worked, so a second click would show: "next" would go from B back
    // to A, "mute" would unmute and "settings" would open the menu again.
    const QString source = eval(QStringLiteral("player.source")).toString();
    const bool muted = eval(QStringLiteral("player.muted")).toBool();
    // The "next" row changes files, so playing may have to resume before Space can be seen to
    // pause it.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);

    // Space pauses and plays again; the button is not clicked again.
    QTest::keyClick(m_document.window(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!eval(QStringLiteral("player.playing")).toBool(), 20000);
    QTest::keyClick(m_document.window(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    // Leaves time for the effect of an unwanted second click to appear.
    QTest::qWait(300);
    QCOMPARE(eval(QStringLiteral("player.source")).toString(), source);
    QCOMPARE(eval(QStringLiteral("player.muted")).toBool(), muted);
    QVERIFY(!eval(QStringLiteral("mediaPlayerSettingsContextMenu.visible")).toBool());
}

void tst_WindowControls::keysInsideMenus_data()
{
    QTest::addColumn<QString>("popup");
    QTest::newRow("settings menu") << QStringLiteral("mediaPlayerSettingsContextMenu");
    QTest::newRow("subtitles menu") << QStringLiteral("mediaPlayerSubtitlesContextMenu");
    QTest::newRow("title bar menu") << QStringLiteral("mediaPlayerTitleBarContextMenu");
    QTest::newRow("playlist") << QStringLiteral("mediaPlayerPlaylistDrawer");
}

// While a menu or the playlist is open, the window's key commands must not reach the player. Sends
// ten keys to each popup and checks that the state from playTwoClips() is unchanged.
void tst_WindowControls::keysInsideMenus()
{
    QFETCH(QString, popup);
    playTwoClips();
    eval(popup + QStringLiteral(".open()"));
    // Waits for opened, not just visible, so that the keys arrive when the popup is fully up.
    QTRY_VERIFY_WITH_TIMEOUT(eval(popup + QStringLiteral(".opened")).toBool(), 20000);
    const QString source = eval(QStringLiteral("player.source")).toString();
    for (Qt::Key key : {Qt::Key_N, Qt::Key_M, Qt::Key_F, Qt::Key_Up, Qt::Key_Right, Qt::Key_L, Qt::Key_Period,
                        Qt::Key_A, Qt::Key_Z, Qt::Key_PageDown})
        QTest::keyClick(m_document.window(), key);
    // There is no change to poll for, so a command that slipped through gets half a second to take
    // effect.
    QTest::qWait(500);
    QVERIFY(eval(QStringLiteral("player.playing")).toBool());
    // -1 is the start of a loop that is not set; the 0 of aspect and zoom below is likewise their
    // untouched value.
    QCOMPARE(eval(QStringLiteral("player.playback.loop.start")).toLongLong(), qint64(-1));
    QCOMPARE(eval(QStringLiteral("player.video.aspect")).toInt(), 0);
    QCOMPARE(eval(QStringLiteral("player.video.zoom")).toInt(), 0);
    QCOMPARE(eval(QStringLiteral("player.source")).toString(), source);
    QVERIFY(!eval(QStringLiteral("player.muted")).toBool());
    QCOMPARE(eval(QStringLiteral("player.volume")).toInt(), 50);
    QVERIFY(eval(QStringLiteral("root.visibility !== ApplicationWindow.FullScreen")).toBool());
    // Playing on from about 30 seconds stays below 36 in this short time, whereas a jump by the
    // Right key would land near 40.
    QVERIFY(eval(QStringLiteral("player.time < 36000")).toBool());
    QCOMPARE(usageActions(), QStringList());
}

void tst_WindowControls::keyShowsChrome()
{
    playTwoClips();
    // The pointer rests on the picture, clear of the bars.
    const QPoint centre(m_document.window()->width() / 2, m_document.window()->height() / 2 - 40);
    // Moves the system's pointer as well as sending the window a move event, so both agree on
    // where it rests.
    QCursor::setPos(m_document.window()->mapToGlobal(centre));
    QTest::mouseMove(m_document.window(), centre);
    QTest::qWait(200);
    // Marks the pointer as inactive by hand, so the bars can hide while it still lies over the
    // picture.
    eval(QStringLiteral("mediaPlayerBackgroundMouseArea.containsActiveMouse = false"));
    QTRY_VERIFY_WITH_TIMEOUT(!eval(QStringLiteral("_m.keepToolBarVisible")).toBool(), 20000);
    // The bars are known to be hidden and the pointer does not move, so only this key can bring
    // them back.
    QTest::keyClick(m_document.window(), Qt::Key_Up);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("_m.keepToolBarVisible")).toBool(), 20000);
}

void tst_WindowControls::pictureMouse()
{
    playTwoClips();
    const QPoint centre(m_document.window()->width() / 2, m_document.window()->height() / 2 - 40);
    QCursor::setPos(m_document.window()->mapToGlobal(centre));
    QTest::mouseMove(m_document.window(), centre);
    QTest::qWait(200);
    // The wheel moves the volume by 5 a notch, either way.
    for (const int delta : {120, 120, -120}) {
        // From 50 the three turns give 55, 60 and 55 again. The pause keeps them apart as separate
        // notches.
        QTest::qWait(50);
        // 120 is the angle of one standard wheel notch. The pixel delta stays empty, as with an
        // ordinary mouse wheel.
        QWheelEvent wheel(centre, m_document.window()->mapToGlobal(centre), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        // sendEvent() delivers before it returns, so the event may live on the stack.
        QGuiApplication::sendEvent(m_document.window(), &wheel);
    }
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.volume")).toInt(), 55, 20000);
    // A double-click on the picture enters full screen.
    QTest::mouseDClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, centre);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("root.visibility === ApplicationWindow.FullScreen")).toBool(), 20000);
    eval(QStringLiteral("root.showNormal()"));
}

// Each row gives the stored values and the state expected at the next start. A value that is
// missing or unusable falls back to its own default: volume 100, not muted, mode 0, home folder,
// deinterlacing 1 and not on top.
void tst_WindowControls::rememberedAtNextStart_data()
{
    // Values are strings because an INI file holds text; the document has to parse them itself.
    QTest::addColumn<QVariantMap>("stored");
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<int>("playbackMode");
    QTest::addColumn<bool>("folderRestored");
    QTest::addColumn<int>("deinterlacing");
    QTest::addColumn<bool>("alwaysOnTop");

    const QString folder = QUrl::fromLocalFile(TestMedia::dataDirectory()).toString();
    QTest::newRow("nothing stored") << QVariantMap() << 100 << false << 0 << false << 1 << false;
    QTest::newRow("valid") << QVariantMap{{QStringLiteral("volume"), QStringLiteral("35")},
                                          {QStringLiteral("muted"), QStringLiteral("true")},
                                          {QStringLiteral("playbackMode"), QStringLiteral("1")},
                                          {QStringLiteral("folder"), folder},
                                          {QStringLiteral("deinterlacing"), QStringLiteral("0")},
                                          {QStringLiteral("alwaysOnTop"), QStringLiteral("true")}}
                           << 35 << true << 1 << true << 0 << true;
    // Zero is a real choice and must not be taken for a missing value, which would give 100.
    QTest::newRow("zero volume") << QVariantMap{{QStringLiteral("volume"), QStringLiteral("0")}} << 0 << false << 0
                                 << false << 1 << false;
    QTest::newRow("empty") << QVariantMap{{QStringLiteral("volume"), QString()},
                                          {QStringLiteral("muted"), QString()},
                                          {QStringLiteral("playbackMode"), QString()},
                                          {QStringLiteral("folder"), QString()},
                                          {QStringLiteral("deinterlacing"), QString()},
                                          {QStringLiteral("alwaysOnTop"), QString()}}
                           << 100 << false << 0 << false << 1 << false;
    // Values beyond the range are dropped, not clamped: mode 7 gives 0 and deinterlacing 3 gives
    // 1.
    QTest::newRow("out of range") << QVariantMap{{QStringLiteral("volume"), QStringLiteral("150")},
                                                 {QStringLiteral("playbackMode"), QStringLiteral("7")},
                                                 {QStringLiteral("deinterlacing"), QStringLiteral("3")}}
                                  << 100 << false << 0 << false << 1 << false;
    // Here too the default applies and not the nearest limit: -5 gives 100, not 0.
    QTest::newRow("negative") << QVariantMap{{QStringLiteral("volume"), QStringLiteral("-5")},
                                             {QStringLiteral("deinterlacing"), QStringLiteral("-1")}}
                              << 100 << false << 0 << false << 1 << false;
    // Only real booleans count, so "maybe" and "yes" both read as false.
    QTest::newRow("not a number") << QVariantMap{{QStringLiteral("volume"), QStringLiteral("loud")},
                                                 {QStringLiteral("muted"), QStringLiteral("maybe")},
                                                 {QStringLiteral("playbackMode"), QStringLiteral("x")},
                                                 {QStringLiteral("folder"), QStringLiteral("not a folder")},
                                                 {QStringLiteral("deinterlacing"), QStringLiteral("on")},
                                                 {QStringLiteral("alwaysOnTop"), QStringLiteral("yes")}}
                                  << 100 << false << 0 << false << 1 << false;
    QTest::newRow("deinterlacing on, not on top")
        << QVariantMap{{QStringLiteral("deinterlacing"), QStringLiteral("2")},
                       {QStringLiteral("alwaysOnTop"), QStringLiteral("false")}}
        << 100 << false << 0 << false << 2 << false;
}

void tst_WindowControls::rememberedAtNextStart()
{
    QFETCH(QVariantMap, stored);
    QFETCH(int, volume);
    QFETCH(bool, muted);
    QFETCH(int, playbackMode);
    QFETCH(bool, folderRestored);
    QFETCH(int, deinterlacing);
    QFETCH(bool, alwaysOnTop);

    // The document that init() loaded must be gone before the file is written, or its own choices
    // could mix with the row's.
    m_document.unload();
    {
        // The extra scope matters: the destructor writes the values to disk before the document is
        // loaded again.
        QSettings file(settingsFile(), QSettings::IniFormat);
        file.remove(QStringLiteral("Player"));
        file.beginGroup(QStringLiteral("Player"));
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            file.setValue(it.key(), it.value());
    }
    // No wait for the controls here, because the checks that follow directly must already hold
    // when the window appears.
    QVERIFY(m_document.loadShown());
    QCOMPARE(eval(QStringLiteral("player.playbackMode")).toInt(), playbackMode);
    QCOMPARE(eval(QStringLiteral("player.video.deinterlacing")).toInt(), deinterlacing);
    // The window is made with its stacking.
    QCOMPARE(m_document.window()->flags().testFlag(Qt::WindowStaysOnTopHint), alwaysOnTop);
    // The dialog comes with the other controls, after the picture.
    QTRY_VERIFY_WITH_TIMEOUT(m_document.controlsReady(), 20000);
    const QString home = QUrl::fromLocalFile(QDir::homePath()).toString();
    // String() turns the dialog's folder URL into text, so it can be compared with the stored text
    // or the home folder.
    QCOMPARE(eval(QStringLiteral("String(mediaFinder.folder)")).toString(),
             folderRestored ? stored.value(QStringLiteral("folder")).toString() : home);

    // Shown at once, before any sound plays ...
    QCOMPARE(eval(QStringLiteral("player.volume")).toInt(), volume);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.muted")).toBool(), muted, 20000);

    // ... and as the engine has them once sound plays.
    eval(QStringLiteral("player.play(%1)").arg(jsString(clip(QStringLiteral("A")))));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.volume")).toInt(), volume, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.muted")).toBool(), muted, 20000);
    QCOMPARE(eval(QStringLiteral("player.video.deinterlacing")).toInt(), deinterlacing);
}

void tst_WindowControls::choicesKeptOnChange()
{
    QSettings before(settingsFile(), QSettings::IniFormat);
    // The identity is written some time after the start. It is noted here to show later that
    // saving the player's choices leaves it alone.
    QTRY_VERIFY_WITH_TIMEOUT(QSettings(settingsFile(), QSettings::IniFormat).contains(QStringLiteral("User/uuid")),
                             20000);
    const QString uuid = QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("User/uuid")).toString();

    eval(QStringLiteral("player.play(%1)").arg(jsString(clip(QStringLiteral("A")))));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    eval(QStringLiteral("player.volume = 35"));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.volume")).toInt(), 35, 20000);
    // The choice is written when the engine's mute event reaches the item,
    // which may be a moment after the item reads muted.
    QObject *player = eval(QStringLiteral("player")).value<QObject *>();
    QVERIFY(player);
    // Set up before the key press, so the signal cannot be missed. The signal is named as a string
    // because only a plain QObject pointer is at hand.
    QSignalSpy mutedSignals(player, SIGNAL(mutedChanged()));
    QTest::keyClick(m_document.window(), Qt::Key_M);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.muted")).toBool(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!mutedSignals.isEmpty(), 20000);
    eval(QStringLiteral("player.playbackMode = MediaPlayer.Repeat"));
    // The file is read only after the document is gone, so that the choices have been written by
    // then.
    m_document.unload();

    QSettings file(settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("Player/volume")).toInt(), 35);
    // Compared as text, since the form in the file is what the next start has to understand.
    QCOMPARE(file.value(QStringLiteral("Player/muted")).toString(), QStringLiteral("true"));
    QCOMPARE(file.value(QStringLiteral("Player/playbackMode")).toInt(), 1);
    // The identity's section holds what it held.
    file.beginGroup(QStringLiteral("User"));
    // The section must hold exactly these keys, so a player choice stored in the wrong section
    // would fail here.
    QCOMPARE(file.childKeys(), (QStringList{QStringLiteral("uuid"), QStringLiteral("uuid_created"),
                                            QStringLiteral("uuid_updated")}));
    QCOMPARE(file.value(QStringLiteral("uuid")).toString(), uuid);
    file.endGroup();

    // A second start without init() in between keeps the file, so the values just written are the
    // ones read back.
    QVERIFY(m_document.loadShown());
    QCOMPARE(eval(QStringLiteral("player.playbackMode")).toInt(), 1);
    eval(QStringLiteral("player.play(%1)").arg(jsString(clip(QStringLiteral("A")))));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.volume")).toInt(), 35, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.muted")).toBool(), 20000);
}

void tst_WindowControls::audioOnlyCover()
{
    QObject *cover = nullptr;
    for (QObject *object : m_document.root()->findChildren<QObject *>()) {
        // Types defined in QML get class names with a generated ending, so only the beginning can
        // be compared.
        if (QByteArray(object->metaObject()->className()).startsWith("AudioCover"))
            cover = object;
    }
    QVERIFY(cover);
    QVERIFY(!cover->property("visible").toBool());

    eval(QStringLiteral("player.play(%1)").arg(jsString(song())));
    QTRY_VERIFY_WITH_TIMEOUT(cover->property("visible").toBool(), 20000);
    QStringList texts;
    // Visible labels alone are gathered and compared as a whole list, so an extra line on the
    // cover would fail as well as a missing one.
    for (QObject *label : cover->findChildren<QObject *>()) {
        // The label's type is matched by name because its class belongs to Qt's private headers.
        if (label->inherits("QQuickLabel") && label->property("visible").toBool())
            texts.append(label->property("text").toString());
    }
    QCOMPARE(texts, (QStringList{QStringLiteral("Some Song"), QStringLiteral("Some Artist")}));

    // Video replaces it.
    eval(QStringLiteral("player.play(%1)").arg(jsString(clip(QStringLiteral("B")))));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.video.hasVideo")).toBool(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!cover->property("visible").toBool(), 20000);
}

void tst_WindowControls::toolBarLength_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("length");

    // A length must not be rounded up for the extra 6.5 ms: that would show 31 seconds here and 30
    // in the next row.
    QTest::newRow("Opus, 30.0065 s") << opus(QStringLiteral("30")) << QStringLiteral("00:00:30");
    QTest::newRow("Opus, 29.4065 s") << opus(QStringLiteral("29.4")) << QStringLiteral("00:00:29");
}

void tst_WindowControls::toolBarLength()
{
    QFETCH(QString, file);
    QFETCH(QString, length);

    QVERIFY(!file.isEmpty());
    eval(QStringLiteral("player.muted = true; player.playbackMode = MediaPlayer.Sequential; player.play(%1)")
             .arg(jsString(file)));
    // The duration is known only once the engine has opened the file, and the seeks below need it.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing && player.seekable && player.duration > 0")).toBool(),
                             20000);
    QQuickItem *seekBar = m_document.item(QStringLiteral("mediaPlayerSeekBar"));
    QVERIFY(seekBar);
    QQuickItem *lengthLabel = seekBar->findChild<QQuickItem *>(QStringLiteral("length"));
    QQuickItem *timeLabel = seekBar->findChild<QQuickItem *>(QStringLiteral("elapsedTime"));
    QVERIFY(lengthLabel && timeLabel);
    QTRY_COMPARE(lengthLabel->property("text").toString(), length);

    // At its very end the running time reads as the length; before its
    // last half second it is truncated, as running times are.
    const qint64 duration = eval(QStringLiteral("player.duration")).toLongLong();
    // Paused, the position stays where the seeks put it, and the label can be compared exactly.
    eval(QStringLiteral("player.pause()"));
    QTRY_VERIFY(!eval(QStringLiteral("player.playing")).toBool());
    // For the 30 second tone this is about 29806 ms. Plain truncation would read 00:00:29, but the
    // label must show 00:00:30 like the length.
    eval(QStringLiteral("player.time = %1").arg(duration - 200));
    QTRY_COMPARE(timeLabel->property("text").toString(), length);
    // About 28506 ms for the first row and 27906 ms for the second, so the running time reads 28
    // and 27 seconds.
    eval(QStringLiteral("player.time = %1").arg(duration - 1500));
    QTRY_COMPARE(timeLabel->property("text").toString(),
                 eval(QStringLiteral("_m.convertMillisecondsToDigitalClock(%1)").arg(duration - 1500)).toString());
    // Comparing the strings compares the times, because each field has a fixed width with leading
    // zeros: "00:00:28" sorts before "00:00:30".
    QVERIFY(timeLabel->property("text").toString() < length);
    // The length must not have moved with the seeks.
    QCOMPARE(lengthLabel->property("text").toString(), length);
}

// Supplies main(). The generated moc source is included after it because the Q_OBJECT class is
// defined in a source file, not in a header.
QTEST_MAIN(tst_WindowControls)

#include "tst_windowcontrols.moc"
