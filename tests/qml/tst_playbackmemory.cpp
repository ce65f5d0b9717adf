/*
 * Runs the player's own document in a shown window and checks what it keeps from one file to the
 * next and from one start to the next. The tests speak to it in QML expressions through eval(),
 * click its items with mouse events, and wait with the QTRY macros, because playback answers later
 * than the call that asked for it. Each test begins without a settings file and with a freshly
 * loaded document. A restart is played by unloading the document and loading it again, so that
 * what survives has come from the settings file in a temporary directory. Warnings from the
 * document fail the test that caused them.
 */
#include "documentfixture.h"
#include "eventloopwatch.h"
#include "localnetworktypes.h"

#include "qmlmultimedia_plugin.h"
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Makes a quoted and escaped literal to put into QML code. QJsonDocument takes an array or an
// object at its top, so the text goes in as an array of one, and the brackets are cut off again:
// ["a\"b"] becomes "a\"b". Without the escaping, a quote or backslash in a path would end or
// change the expression.
QString jsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Sound only, cheap to make and to play, and exact to seek in.
QString song(int seconds, const QString &name)
{
    // Name and length are both part of the file name, so the songs do not share a file. The
    // arguments ask for a generated 440 Hz tone with the name as its title.
    return TestMedia::ensure(QStringLiteral("memory-%1-%2s.m4a").arg(name).arg(seconds),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:duration=%1").arg(seconds),
                              QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                              QStringLiteral("32k"), QStringLiteral("-metadata"),
                              QStringLiteral("title=%1").arg(name)});
}

// Long enough to be resumed, and the file most tests come back to.
QString fourMinutes() { return song(240, QStringLiteral("Four")); }
// Too short to be resumed, even when it is left at its middle.
QString twoMinutes() { return song(120, QStringLiteral("Two")); }
// What the tests open in order to leave another file; recentFiles also copies it to get a file it
// can take away.
QString other() { return song(60, QStringLiteral("Other")); }

} // namespace

// Where long files go on from, the recent files and the speed and delay
// keys: the real document with the real media item.
class tst_PlaybackMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void resume_data();
    void resume();
    void startOver();
    void resumedAsTheToolBarTellsIt_data();
    void resumedAsTheToolBarTellsIt();
    void resumeSwitch();
    void resumeSwitchStored_data();
    void resumeSwitchStored();
    void recentFiles();
    void hugeHistoryLeavesWindowFree();
    void speedAndDelayKeys_data();
    void speedAndDelayKeys();
    void speedMenu();

private:
    // Names such as player, root and settings in the code are the document's own, so renaming one
    // there breaks the tests when they run, not when they are built.
    QVariant eval(const QString &code) const { return m_document.evaluate(code); }
    // Has to be the very file the document's settings use: init() removes it, and some tests read
    // it or write it themselves. It lies below the directory that initTestCase() puts into
    // XDG_CONFIG_HOME.
    QString settingsFile() const { return m_config.path() + QStringLiteral("/Orvella/orvellaplayer.ini"); }
    // Opens `path` as the file dialog and the hand-over do, and waits until it plays.
    void open(const QString &path);
    // Seeks to `position` and waits until the window has seen it there.
    void moveTo(qint64 position);
    // Opens the title bar menu's recent files, closing what is open first.
    void openRecentFilesMenu();
    // Their names, "(greyed out)" after those that cannot be chosen.
    QStringList recentFilesMenuEntries() const;
    QQuickItem *buttonWithText(const QString &text) const;
    QQuickItem *labelWithText(const QString &text) const;
    void click(QQuickItem *item);

    // Declared before the document and so destroyed after it: the directory is still there while
    // the document shuts down.
    QTemporaryDir m_config;
    DocumentFixture m_document;
};

// The order counts. The environment is set before the application's and the document's settings
// are used, and the types are registered before init() loads the first document.
void tst_PlaybackMemory::initTestCase()
{
#ifdef __GLIBC__
    // The allocator as the player's main sets it.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif
    // Installed first, so that messages from the set-up below are collected as well.
    DocumentFixture::installMessageHandler();
    QVERIFY(m_config.isValid());
    // QSettings works out the user's directory once per process. Set any later, this could leave
    // the tests reading and writing the settings of whoever runs them.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(m_config.path() + QStringLiteral("/cache")));
    DocumentFixture::initializeApplication();
    Korvo::Multimedia::initialize();
    // Both addresses lead back to this machine, so the tests do not depend on an outside server.
    LocalNetworkTypes::registerTypes(QUrl(QStringLiteral("https://127.0.0.1:1/version.txt")),
                                     QStringLiteral("http://127.0.0.1:1"));
    // The rows of resume() that end in "close" close the only window and then go on with a new
    // one; otherwise that would ask the application to quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The songs are made here, so the time this takes does not count against the timeouts in the
    // tests. If one cannot be made, Qt Test runs none of the tests.
    QVERIFY(!fourMinutes().isEmpty());
    QVERIFY(!twoMinutes().isEmpty());
    QVERIFY(!other().isEmpty());
}

void tst_PlaybackMemory::init()
{
    // Before the document is loaded, since it reads its settings at the start. Each test thus
    // begins with no history and with the defaults.
    QFile::remove(settingsFile());
    DocumentFixture::clearMessages();
    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY_WITH_TIMEOUT(m_document.controlsReady(), 20000);
}

// Unloads first and asks for warnings afterwards, so those given while the document is taken down
// count too. This also runs after a test that failed.
void tst_PlaybackMemory::cleanup()
{
    m_document.unload();
    const QStringList warnings = DocumentFixture::documentWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// Waits in three steps: the player has the source, it plays and can be sought in, and the window's
// notice knows the file. A position set before the second step could be lost, and one set before
// the third could be put down to the file opened before.
void tst_PlaybackMemory::open(const QString &path)
{
    eval(QStringLiteral("root.openMedia([%1])").arg(jsString(path)));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.source")).toString(), path, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing && player.seekable && player.duration > 0")).toBool(),
                             20000);
    // The item answers at once; the window hears of the change a moment later.
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("mediaPlayerResumeNotice.knownSource")).toString(), path, 20000);
}

// Watches the time the notice knows instead of the player's own, because that is the window's view
// of where a file was left. The file goes on playing during the wait, hence the 1500 ms of leeway.
void tst_PlaybackMemory::moveTo(qint64 position)
{
    eval(QStringLiteral("player.time = %1").arg(position));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(eval(QStringLiteral("mediaPlayerResumeNotice.knownTime")).toLongLong() - position)
                                 < 1500, 20000);
}

// Goes the user's way, through the title bar's menu and a click on its entry. Opening afresh is
// also what makes the list look again for files that have gone or come back.
void tst_PlaybackMemory::openRecentFilesMenu()
{
    // Some tests call this directly after a restart, when the controls may not be ready yet.
    QTRY_VERIFY_WITH_TIMEOUT(m_document.controlsReady(), 20000);
    if (eval(QStringLiteral("mediaPlayerTitleBarContextMenu.visible")).toBool()) {
        eval(QStringLiteral("mediaPlayerTitleBarContextMenu.dismiss()"));
        QTRY_VERIFY_WITH_TIMEOUT(!eval(QStringLiteral("mediaPlayerTitleBarContextMenu.visible")).toBool(), 20000);
    }
    eval(QStringLiteral("mediaPlayerTitleBarContextMenu.open()"));
    // A popup is visible from the start of its opening but opened only once that has finished.
    // Waiting for the latter keeps the click off an entry that is still moving.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("mediaPlayerTitleBarContextMenu.opened")).toBool(), 20000);
    QQuickItem *entry = buttonWithText(QStringLiteral("Recent files"));
    QVERIFY(entry);
    click(entry);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("mediaPlayerRecentFilesMenu.opened")).toBool(),
                             20000);
}

// Steps through as many entries as the history has files, not as many as the menu has items, so an
// empty history gives an empty list whatever else the menu holds. It relies on the files being the
// menu's first items, in the history's order.
QStringList tst_PlaybackMemory::recentFilesMenuEntries() const
{
    QStringList entries;
    const int count = eval(QStringLiteral("settings.history.recentFiles.length")).toInt();
    for (int i = 0; i < count; ++i) {
        const QString item = QStringLiteral("mediaPlayerRecentFilesMenu.itemAt(%1)").arg(i);
        QString entry = eval(item + QStringLiteral(".text")).toString();
        if (!eval(item + QStringLiteral(".enabled")).toBool())
            entry += QStringLiteral(" (greyed out)");
        entries.append(entry);
    }
    return entries;
}

// Returns the first match, shown or not, or null. Menu entries are buttons too, so this also finds
// those of a menu that is closed; a caller that wants to click must see to it that the item is on
// screen.
QQuickItem *tst_PlaybackMemory::buttonWithText(const QString &text) const
{
    for (QQuickItem *candidate : m_document.root()->findChildren<QQuickItem *>()) {
        // The class is private to Qt Quick Controls, so it is asked for by name instead of with a
        // cast.
        if (candidate->inherits("QQuickAbstractButton") && candidate->property("text").toString() == text)
            return candidate;
    }
    return nullptr;
}

// Unlike buttonWithText(), it takes only labels that can be seen: a hidden notice may still hold
// its text, and these tests ask what the user is told.
QQuickItem *tst_PlaybackMemory::labelWithText(const QString &text) const
{
    for (QQuickItem *candidate : m_document.root()->findChildren<QQuickItem *>()) {
        if (candidate->inherits("QQuickLabel") && candidate->isVisible()
            && candidate->property("text").toString() == text)
            return candidate;
    }
    return nullptr;
}

// Sends the events to the window, not to the item, so they pass through the usual delivery and
// something lying on top would receive them instead. The pointer is moved there first, as a real
// one would be.
void tst_PlaybackMemory::click(QQuickItem *item)
{
    const QPoint centre = m_document.centreOf(item);
    QTest::mouseMove(m_document.window(), centre);
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, centre);
}

// Each row says which file is left, at which millisecond and in which way, and where it must go on
// when opened again. A resumedAt of 0 stands for a start from the top.
void tst_PlaybackMemory::resume_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<qint64>("leftAt");
    QTest::addColumn<QString>("how");
    QTest::addColumn<qint64>("resumedAt");

    QTest::newRow("4 min, 1:40, another entry") << fourMinutes() << qint64(100000) << "other" << qint64(100000);
    QTest::newRow("4 min, 1:40, stopped") << fourMinutes() << qint64(100000) << "stop" << qint64(100000);
    QTest::newRow("4 min, 1:40, window closed") << fourMinutes() << qint64(100000) << "close" << qint64(100000);
    QTest::newRow("4 min, 1:40, media closed") << fourMinutes() << qint64(100000) << "cleanup" << qint64(100000);
    // Paused before the window closes, so the position has to be kept whether the file was playing
    // or not.
    QTest::newRow("4 min, 2:30, paused, window closed") << fourMinutes() << qint64(150000) << "pause close"
                                                        << qint64(150000);
    // Twenty seconds in is too near the beginning to be worth going back to.
    QTest::newRow("4 min, 0:20") << fourMinutes() << qint64(20000) << "other" << qint64(0);
    // 230000 of 240000 ms is 95.8 %, which counts as having reached the end.
    QTest::newRow("4 min, 3:50, past 95 %") << fourMinutes() << qint64(230000) << "other" << qint64(0);
    QTest::newRow("4 min, finished") << fourMinutes() << qint64(100000) << "finish" << qint64(0);
    // Half-way through, yet the file starts from the top.
    QTest::newRow("2 min, 1:00") << twoMinutes() << qint64(60000) << "other" << qint64(0);
}

// Plays a file to a position, leaves it in the row's way, opens it again and looks at where it
// goes on and at what the window says about it.
void tst_PlaybackMemory::resume()
{
    QFETCH(QString, file);
    QFETCH(qint64, leftAt);
    QFETCH(QString, how);
    QFETCH(qint64, resumedAt);

    open(file);
    moveTo(leftAt);
    if (how == QLatin1String("other")) {
        open(other());
    } else if (how == QLatin1String("stop")) {
        eval(QStringLiteral("player.stop()"));
        QTRY_VERIFY_WITH_TIMEOUT(!eval(QStringLiteral("player.playing")).toBool(), 20000);
    } else if (how == QLatin1String("cleanup")) {
        eval(QStringLiteral("player.cleanup()"));
        // The window drops the source a little after the call; an empty knownSource tells that it
        // has noticed the close.
        QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("mediaPlayerResumeNotice.knownSource")).toString(), QString(),
                                  20000);
    } else if (how.endsWith(QLatin1String("close"))) {
        // "close" and "pause close" share this branch, and the second pauses first.
        if (how.startsWith(QLatin1String("pause"))) {
            eval(QStringLiteral("player.pause()"));
            QTRY_VERIFY_WITH_TIMEOUT(!eval(QStringLiteral("player.playing")).toBool(), 20000);
        }
        // Closing is what the user does; unloading and loading again then stands for the next
        // start. init() does not run in between, so the settings file is kept.
        eval(QStringLiteral("root.close()"));
        m_document.unload();
        QVERIFY(m_document.loadShown());
    } else if (how == QLatin1String("finish")) {
        // Paused at 1:40 it is remembered; played to its end, forgotten.
        eval(QStringLiteral("player.pause()"));
        // Makes sure that there is a position to forget; without this, the 0 expected further down
        // would prove nothing.
        QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("settings.history.resumePosition(%1) > 0").arg(jsString(file))).toBool(),
                                 20000);
        eval(QStringLiteral("player.play()"));
        QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
        const qint64 duration = eval(QStringLiteral("player.duration")).toLongLong();
        // For a file of 240 s this goes to about 237 s. The last three seconds leave moveTo() time
        // to see the position before the end is reached.
        moveTo(duration - 3000);
        // The playlist of one starts it again from the top.
        QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.time < 20000")).toBool(), 20000);
        // Read while the file is playing again from its start: the position stored during the
        // pause must be gone by now.
        QCOMPARE(eval(QStringLiteral("settings.history.resumePosition(%1)").arg(jsString(file))).toLongLong(),
                 qint64(0));
        open(other());
    }

    // Opened again.
    if (how == QLatin1String("stop"))
        open(other());
    open(file);
    // Playback runs on while the test looks, so positions are held to within a second of the
    // expected one.
    if (resumedAt > 0) {
        QTRY_VERIFY_WITH_TIMEOUT(qAbs(eval(QStringLiteral("player.time")).toLongLong() - resumedAt) < 1000, 20000);
        QVERIFY(eval(QStringLiteral("mediaPlayerResumeNotice.visible")).toBool());
        const qint64 shown = eval(QStringLiteral("mediaPlayerResumeNotice.resumedPosition")).toLongLong();
        QVERIFY2(qAbs(shown - resumedAt) < 1000, qPrintable(QString::number(shown)));
        QVERIFY(buttonWithText(QStringLiteral("Start over")));
        // The label is compared with the clock of the position shown, not of the one expected:
        // within that second of leeway the two could read differently.
        const QString clock = eval(QStringLiteral("mediaPlayerResumeNotice.clockText(%1)").arg(shown)).toString();
        QVERIFY(labelWithText(QStringLiteral("Resumed at %1").arg(clock)));
    } else {
        // Past one second it is really playing, and below ten it began at the top: the smallest
        // position left in these rows is 20 s, so a file resumed by mistake would be beyond that.
        QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.time > 1000")).toBool(), 20000);
        QVERIFY(eval(QStringLiteral("player.time < 10000")).toBool());
        QVERIFY(!eval(QStringLiteral("mediaPlayerResumeNotice.visible")).toBool());
    }
}

void tst_PlaybackMemory::resumedAsTheToolBarTellsIt_data()
{
    QTest::addColumn<qint64>("leftAt");
    QTest::addColumn<QString>("clock");

    // Past the half second: rounding would say a second more.
    QTest::newRow("1:05.6") << qint64(65600) << QStringLiteral("00:01:05");
    // Here cutting off and rounding agree: 100.4 s is 1:40 both ways. The row above tells them
    // apart, as 65.6 s would round to 1:06.
    QTest::newRow("1:40.4") << qint64(100400) << QStringLiteral("00:01:40");
}

// Leaves a file at an exact millisecond, resumes it and compares two clocks, the notice's and the
// seek bar's. Both must cut off the fraction of a second alike.
void tst_PlaybackMemory::resumedAsTheToolBarTellsIt()
{
    QFETCH(qint64, leftAt);
    QFETCH(QString, clock);

    // Left paused exactly there, then opened again.
    open(fourMinutes());
    // Paused first, so that the time stands still and can be compared exactly. moveTo() allows
    // 1500 ms, which would blur the fraction this is about.
    eval(QStringLiteral("player.pause()"));
    QTRY_VERIFY(!eval(QStringLiteral("player.playing")).toBool());
    eval(QStringLiteral("player.time = %1").arg(leftAt));
    QTRY_COMPARE(eval(QStringLiteral("mediaPlayerResumeNotice.knownTime")).toLongLong(), leftAt);
    open(other());
    open(fourMinutes());
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("mediaPlayerResumeNotice.visible")).toBool(), 10000);
    // The position must come back to the millisecond; a store in whole seconds would fail here.
    QCOMPARE(eval(QStringLiteral("mediaPlayerResumeNotice.resumedPosition")).toLongLong(), leftAt);
    QTRY_VERIFY(labelWithText(QStringLiteral("Resumed at %1").arg(clock)));

    // The tool bar at that same moment says the same.
    eval(QStringLiteral("player.pause()"));
    QTRY_VERIFY(!eval(QStringLiteral("player.playing")).toBool());
    // The resumed file has been playing since, so it is paused and put back to the same moment
    // before the tool bar is read.
    eval(QStringLiteral("player.time = %1").arg(leftAt));
    QQuickItem *seekBar = m_document.item(QStringLiteral("mediaPlayerSeekBar"));
    QVERIFY(seekBar);
    QQuickItem *timeLabel = seekBar->findChild<QQuickItem *>(QStringLiteral("elapsedTime"));
    QVERIFY(timeLabel);
    QTRY_COMPARE(timeLabel->property("text").toString(), clock);
}

void tst_PlaybackMemory::startOver()
{
    // Told as the tool bar tells times.
    QCOMPARE(eval(QStringLiteral("mediaPlayerResumeNotice.clockText(99600)")).toString(), QStringLiteral("00:01:39"));
    // 3723000 ms is 3600 + 120 + 3 seconds, so one hour, two minutes and three seconds, each part
    // in two digits.
    QCOMPARE(eval(QStringLiteral("mediaPlayerResumeNotice.clockText(3723000)")).toString(), QStringLiteral("01:02:03"));
    // 32585.6 s is 9 h, 3 min and 5.6 s, and the fraction is dropped, not rounded.
    QCOMPARE(eval(QStringLiteral("mediaPlayerResumeNotice.clockText(32585600)")).toString(), QStringLiteral("09:03:05"));

    open(fourMinutes());
    moveTo(100000);
    open(other());
    open(fourMinutes());
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("mediaPlayerResumeNotice.visible")).toBool(), 20000);
    QQuickItem *button = buttonWithText(QStringLiteral("Start over"));
    QVERIFY(button);
    // The click goes to the item's centre, which means something only once the button is shown and
    // has been given a size.
    QTRY_VERIFY_WITH_TIMEOUT(button->isVisible() && button->width() > 0, 20000);
    click(button);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.time < 10000")).toBool(), 20000);
    // The notice goes with the click and does not wait for its time to run out.
    QVERIFY(!eval(QStringLiteral("mediaPlayerResumeNotice.visible")).toBool());

    // It was forgotten: the next opening starts at the top as well.
    open(other());
    open(fourMinutes());
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.time > 1000")).toBool(), 20000);
    QVERIFY(eval(QStringLiteral("player.time < 10000")).toBool());
}

// Turns the switch off and on again. Off must mean three things: a stored position is not used, a
// new one is not stored, and the old one is still kept for later.
void tst_PlaybackMemory::resumeSwitch()
{
    // Remembered while the switch is on.
    open(fourMinutes());
    moveTo(100000);
    open(other());

    // Turned off in the settings menu.
    eval(QStringLiteral("mediaPlayerSettingsContextMenu.open()"));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("mediaPlayerSettingsContextMenu.opened")).toBool(), 20000);
    QQuickItem *item = buttonWithText(QStringLiteral("Resume where I left off"));
    QVERIFY(item);
    // init() removed the settings, so this checks that the switch is on by default.
    QVERIFY(item->property("checked").toBool());
    click(item);
    QTRY_VERIFY_WITH_TIMEOUT(!eval(QStringLiteral("settings.remembered.resumePlayback")).toBool(), 20000);
    // Covers both cases, a menu that closed itself on the click and one that stayed open.
    if (eval(QStringLiteral("mediaPlayerSettingsContextMenu.visible")).toBool())
        eval(QStringLiteral("mediaPlayerSettingsContextMenu.close()"));

    // Off, the file starts at the top, and where it is left is not kept.
    open(fourMinutes());
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.time > 1000")).toBool(), 20000);
    QVERIFY(eval(QStringLiteral("player.time < 10000")).toBool());
    // Left at 150000 ms with the switch off. The end of the test expects 100000, so this position
    // must not have replaced the older one.
    moveTo(150000);
    open(other());

    // And it stays off at the next start.
    m_document.unload();
    // Read with a QSettings of its own once the document is gone, which shows that the value was
    // really written, and in which form.
    QCOMPARE(QSettings(settingsFile(), QSettings::IniFormat).value(QStringLiteral("Player/resumePlayback")).toString(),
             QStringLiteral("false"));
    QVERIFY(m_document.loadShown());
    QVERIFY(!eval(QStringLiteral("settings.remembered.resumePlayback")).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(m_document.controlsReady(), 20000);
    // The menu has not been opened in this new document; the entry is found all the same and must
    // already show the stored state.
    QVERIFY(!buttonWithText(QStringLiteral("Resume where I left off"))->property("checked").toBool());

    // On again: the position from before the switch went off is still there.
    eval(QStringLiteral("settings.remembered.resumePlayback = true"));
    open(fourMinutes());
    // 100000 is from before the switch went off. Resuming at 150000 would mean that the file was
    // still followed while it was off.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(eval(QStringLiteral("player.time")).toLongLong() - 100000) < 1000, 20000);
}

// Of these values only "false" turns the switch off. Missing, empty and unreadable ones leave it
// on, and so does "0", which is not taken for a truth value.
void tst_PlaybackMemory::resumeSwitchStored_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("on");

    // An invalid QVariant means that the key is left out of the file, which is not the same as the
    // empty text further down.
    QTest::newRow("missing") << QVariant() << true;
    QTest::newRow("false") << QVariant(QStringLiteral("false")) << false;
    QTest::newRow("true") << QVariant(QStringLiteral("true")) << true;
    QTest::newRow("empty") << QVariant(QString()) << true;
    QTest::newRow("not a truth value") << QVariant(QStringLiteral("maybe")) << true;
    QTest::newRow("0") << QVariant(QStringLiteral("0")) << true;
}

void tst_PlaybackMemory::resumeSwitchStored()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, on);

    // The running document would neither read the changed file nor keep from writing to it, so it
    // goes first.
    m_document.unload();
    {
        // The scope matters: QSettings writes its changes out at the latest when it is destroyed,
        // which has to happen before the document is loaded.
        QSettings file(settingsFile(), QSettings::IniFormat);
        file.remove(QStringLiteral("Player/resumePlayback"));
        if (stored.isValid())
            file.setValue(QStringLiteral("Player/resumePlayback"), stored);
    }
    QVERIFY(m_document.loadShown());
    QCOMPARE(eval(QStringLiteral("settings.remembered.resumePlayback")).toBool(), on);
    // The notice has to follow the switch, not just the setting hold the right value.
    QCOMPARE(eval(QStringLiteral("mediaPlayerResumeNotice.active")).toBool(), on);
}

// Follows one list of three files through opening, choosing, a restart, a file that goes away and
// comes back, and clearing. After each step the whole list is compared, so its order is checked
// along with its contents.
void tst_PlaybackMemory::recentFiles()
{
    // A song on a stick: its folder moved away is the stick unplugged.
    QTemporaryDir drive;
    QVERIFY(drive.isValid());
    QVERIFY(QDir(drive.path()).mkdir(QStringLiteral("stick")));
    // This path stays in the list unchanged while the folder is renamed, so the same entry can be
    // unavailable and then available again.
    const QString vanishing = drive.filePath(QStringLiteral("stick/vanishing.m4a"));
    QVERIFY(QFile::copy(other(), vanishing));
    const auto unplug = [&drive] {
        return QDir(drive.path()).rename(QStringLiteral("stick"), QStringLiteral("unplugged"));
    };
    const auto plugIn = [&drive] {
        return QDir(drive.path()).rename(QStringLiteral("unplugged"), QStringLiteral("stick"));
    };
    const QString two = QFileInfo(twoMinutes()).fileName();
    const QString four = QFileInfo(fourMinutes()).fileName();

    // By the dialog's and the hand-over's road, and by the command line's.
    open(twoMinutes());
    // Handed straight to the player, without the document's openMedia, and it must enter the list
    // all the same.
    eval(QStringLiteral("player.play(%1)").arg(jsString(vanishing)));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("settings.history.recentFiles[0]")).toString(), vanishing, 20000);
    open(fourMinutes());
    open(twoMinutes());
    // Four files were opened but three are listed: the second opening of the two-minute song moved
    // it to the front instead of adding it again.
    const QStringList expected{twoMinutes(), fourMinutes(), vanishing};
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("settings.history.recentFiles")).toStringList(), expected, 20000);

    // The menu lists them by name, newest first; the file on the stick
    // that is out is shown but cannot be chosen, once it has been looked for.
    QVERIFY(unplug());
    openRecentFilesMenu();
    // Whether a file is there is found out after the menu opens, so the greyed entry may take a
    // moment to show.
    QTRY_COMPARE_WITH_TIMEOUT(recentFilesMenuEntries(),
                              (QStringList{two, four, QStringLiteral("vanishing.m4a (greyed out)")}), 20000);

    // Chosen, an entry plays its file.
    QQuickItem *entry = buttonWithText(four);
    QVERIFY(entry);
    click(entry);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.source")).toString(), fourMinutes(), 20000);
    // Choosing an entry from the menu counts as opening it, so it moves to the front and the
    // former first one becomes second.
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("settings.history.recentFiles")).toStringList(),
                              (QStringList{fourMinutes(), twoMinutes(), vanishing}), 20000);

    // At the next start, with the stick still out, it is still listed...
    m_document.unload();
    QVERIFY(m_document.loadShown());
    // Compared without waiting: the list must be there as soon as the document is loaded, and the
    // missing file must not have been dropped from it.
    QCOMPARE(eval(QStringLiteral("settings.history.recentFiles")).toStringList(),
             (QStringList{fourMinutes(), twoMinutes(), vanishing}));
    openRecentFilesMenu();
    QTRY_COMPARE_WITH_TIMEOUT(recentFilesMenuEntries(),
                              (QStringList{four, two, QStringLiteral("vanishing.m4a (greyed out)")}), 20000);

    // ... and once the stick is back, it can be chosen again.
    QVERIFY(plugIn());
    // The menu is still open from before. The helper closes it and opens it anew, and the file is
    // then looked for again.
    openRecentFilesMenu();
    QTRY_COMPARE_WITH_TIMEOUT(recentFilesMenuEntries(), (QStringList{four, two, QStringLiteral("vanishing.m4a")}),
                              20000);
    entry = buttonWithText(QStringLiteral("vanishing.m4a"));
    QVERIFY(entry);
    click(entry);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.source")).toString(), vanishing, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("settings.history.recentFiles")).toStringList(),
                              (QStringList{vanishing, fourMinutes(), twoMinutes()}), 20000);

    // Cleared, for good.
    openRecentFilesMenu();
    QQuickItem *clear = buttonWithText(QStringLiteral("Clear list"));
    QVERIFY(clear);
    click(clear);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("settings.history.recentFiles.length")).toInt(), 0, 20000);
    // An empty list in memory could still have left its entries in the file; the new start shows
    // that they are gone from there too.
    m_document.unload();
    QVERIFY(m_document.loadShown());
    QCOMPARE(eval(QStringLiteral("settings.history.recentFiles.length")).toInt(), 0);
    // The identity's section holds only its own keys.
    QSettings file(settingsFile(), QSettings::IniFormat);
    file.beginGroup(QStringLiteral("User"));
    // childKeys() gives the keys that lie directly in the group, so a key of the history written
    // into this section would make the lists differ.
    QCOMPARE(file.childKeys(), (QStringList{QStringLiteral("uuid"), QStringLiteral("uuid_created"),
                                            QStringLiteral("uuid_updated")}));
}

// Has two parts: a start with a huge value in the settings, which must not harm the other
// settings, and then ordinary use, during which the event loop must not be held up.
void tst_PlaybackMemory::hugeHistoryLeavesWindowFree()
{
    // A million positions, 35 MB, beside the window's own settings. Read
    // once at the start (the window's settings read the file too); then the
    // history drops them and writes the file back small.
    m_document.unload();
    {
        // The value is JSON inside a quoted ini value, so the quotes of the paths are written with
        // a backslash. Each entry is a path and a position in milliseconds.
        QByteArray positions = "resumePositions=\"[";
        // Room for it all at once, so that a million appends do not keep copying the text to a
        // larger block.
        positions.reserve(40000000);
        for (int i = 0; i < 1000000; ++i)
            positions += "[\\\"/media/film " + QByteArray::number(i) + ".mkv\\\",100000],";
        // Takes off the comma after the last entry, which would make the JSON invalid and the
        // value unreadable for a reason other than its size.
        positions.chop(1);
        positions += "]\"\n";
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[Player]\nvolume=40\n" + positions);
    }
    DocumentFixture::clearMessages();
    QVERIFY(m_document.loadShown(true));
    // The volume lies in the same file beside the huge value and must still be read.
    QCOMPARE(eval(QStringLiteral("player.volume")).toInt(), 40);
    // Below 64 KiB the million positions are certainly gone from the file. The wait is longer here
    // than elsewhere because of the amount there is to read.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(settingsFile()).size() < 65536, 60000);
    // Compared as a list of one, so the message must appear, and appear once.
    QCOMPARE(DocumentFixture::messages().filter(QStringLiteral("resumePositions")),
             QStringList{QStringLiteral("The stored resumePositions could not be read: the media history goes on without them")});

    // The window goes on as ever: what it keeps is written in a moment.
    const auto stored = [this] {
        // Reads the raw file on each call, so the waits below see what is on disk and not a copy
        // in memory. A file that cannot be opened counts as empty, and the wait goes on.
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString four = jsString(fourMinutes());
    // Shown once before: the first showing of a menu builds its shaders.
    openRecentFilesMenu();
    QTRY_COMPARE_WITH_TIMEOUT(recentFilesMenuEntries(), QStringList(), 20000);
    eval(QStringLiteral("mediaPlayerTitleBarContextMenu.dismiss()"));
    // Started after the menu has been shown once, so the cost of that first showing is not
    // measured.
    EventLoopWatch watch;
    watch.start();
    eval(QStringLiteral("player.volume = 60"));
    eval(QStringLiteral("settings.history.addRecentFile(%1)").arg(four));
    // 100000 of 240000 ms is a position that the rows of resume() expect to be kept, so leave()
    // has to answer true.
    QVERIFY(eval(QStringLiteral("settings.history.leave(%1, 100000, 240000)").arg(four)).toBool());
    QCOMPARE(eval(QStringLiteral("settings.history.resumePosition(%1)").arg(four)).toLongLong(), qint64(100000));
    openRecentFilesMenu();
    QTRY_COMPARE_WITH_TIMEOUT(recentFilesMenuEntries(), QStringList{QFileInfo(fourMinutes()).fileName()}, 20000);
    // The new volume and the path are looked for in the file while the watch still runs, so the
    // writing is part of what is measured.
    QTRY_VERIFY_WITH_TIMEOUT(stored().contains("volume=60"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(stored().contains(QFile::encodeName(fourMinutes())), 20000);
    watch.stop();
    qInfo("The window was away from its event loop for at most %lld ms (%lld ms with waits for a processor)",
          watch.worstGap(), watch.worstWallGap());
    // Judged by the gap without the waits for a processor, so that a busy machine does not fail
    // the test. The other figure is only printed.
    QVERIFY2(watch.worstGap() < 500, QByteArray::number(watch.worstGap()).constData());
}

// Each row gives keys to press in turn and the state and notice they must lead to. A key changes
// one of the three values, and the other two must stay at 1 or 0.
void tst_PlaybackMemory::speedAndDelayKeys_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<qreal>("rate");
    QTest::addColumn<qint64>("subtitleDelay");
    QTest::addColumn<qint64>("audioDelay");
    QTest::addColumn<QString>("notice");

    QTest::newRow("]") << QList<int>{Qt::Key_BracketRight} << qreal(1.25) << qint64(0) << qint64(0)
                       << QStringLiteral("Speed 1.25\u00d7");
    // From 1 the steps are 1.25, 1.5 and 2, so the fourth and fifth presses must have no effect:
    // the speed stops at the top and does not go round.
    QTest::newRow("] ] ] ] ]") << QList<int>{Qt::Key_BracketRight, Qt::Key_BracketRight, Qt::Key_BracketRight, Qt::Key_BracketRight,
                                              Qt::Key_BracketRight} << qreal(2) << qint64(0) << qint64(0)
                               << QStringLiteral("Speed 2\u00d7");
    QTest::newRow("[") << QList<int>{Qt::Key_BracketLeft} << qreal(0.75) << qint64(0) << qint64(0)
                       << QStringLiteral("Speed 0.75\u00d7");
    // The same at the lower end: 0.75, then 0.5, and the third press stays there.
    QTest::newRow("[ [ [") << QList<int>{Qt::Key_BracketLeft, Qt::Key_BracketLeft, Qt::Key_BracketLeft} << qreal(0.5) << qint64(0) << qint64(0)
                           << QStringLiteral("Speed 0.5\u00d7");
    // Two steps up and then straight back to normal speed with one key, not one step down.
    QTest::newRow("] ] Backspace") << QList<int>{Qt::Key_BracketRight, Qt::Key_BracketRight, Qt::Key_Backspace}
                                   << qreal(1) << qint64(0) << qint64(0) << QStringLiteral("Speed 1\u00d7");
    // Each press is worth 50 ms and they add up, and a delay above zero is shown with its plus
    // sign.
    QTest::newRow("H H") << QList<int>{Qt::Key_H, Qt::Key_H} << qreal(1) << qint64(100) << qint64(0)
                         << QStringLiteral("Subtitle delay +100 ms");
    QTest::newRow("G") << QList<int>{Qt::Key_G} << qreal(1) << qint64(-50) << qint64(0)
                       << QStringLiteral("Subtitle delay -50 ms");
    QTest::newRow("K") << QList<int>{Qt::Key_K} << qreal(1) << qint64(0) << qint64(50)
                       << QStringLiteral("Audio delay +50 ms");
    // Three steps down and one up: -150 + 50 = -100 ms, so J and K work on the same value.
    QTest::newRow("J J J K") << QList<int>{Qt::Key_J, Qt::Key_J, Qt::Key_J, Qt::Key_K} << qreal(1) << qint64(0)
                             << qint64(-100) << QStringLiteral("Audio delay -100 ms");
}

void tst_PlaybackMemory::speedAndDelayKeys()
{
    QFETCH(QList<int>, keys);
    QFETCH(qreal, rate);
    QFETCH(qint64, subtitleDelay);
    QFETCH(qint64, audioDelay);
    QFETCH(QString, notice);

    open(other());
    // The keys are sent once the file is really running.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.time > 300")).toBool(), 20000);
    // Keys go to the window, as they do when the user types, so the document's own key handling
    // decides what they mean. They are sent without waiting for each one to take effect.
    for (int key : keys)
        QTest::keyClick(m_document.window(), Qt::Key(key));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.playback.rate")).toReal(), rate, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.playback.subtitleDelay")).toLongLong(), subtitleDelay, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.playback.audioDelay")).toLongLong(), audioDelay, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("mediaPlayerOptionsNotice.visible")).toBool(), 20000);
    // The notice shows the state after the last key; those of the earlier presses must have been
    // replaced.
    QCOMPARE(eval(QStringLiteral("mediaPlayerOptionsNotice.text")).toString(), notice);

    // The next entry keeps the speed and starts without delays.
    open(fourMinutes());
    // The delays belong to the file that was left, so they go back to 0 with the new one.
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.playback.subtitleDelay")).toLongLong(), qint64(0), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.playback.audioDelay")).toLongLong(), qint64(0), 20000);
    // The speed is the listener's choice, not the file's, and has to be the same as before the
    // change.
    QCOMPARE(eval(QStringLiteral("player.playback.rate")).toReal(), rate);
}

// Chooses a speed with the mouse and checks that the player, the notice and the menu's own mark
// all follow it.
void tst_PlaybackMemory::speedMenu()
{
    open(other());
    eval(QStringLiteral("mediaPlayerSettingsContextMenu.open()"));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("mediaPlayerSettingsContextMenu.opened")).toBool(), 20000);
    QQuickItem *entry = buttonWithText(QStringLiteral("Playback speed"));
    QVERIFY(entry);
    click(entry);
    const QString speedMenu = QStringLiteral("mediaPlayerSpeedMenu");
    QTRY_VERIFY_WITH_TIMEOUT(eval(speedMenu + QStringLiteral(".opened")).toBool(), 20000);
    QStringList texts;
    // The entries are created by the menu and have no names of their own, so they are read by
    // their place.
    for (int i = 0; i < eval(speedMenu + QStringLiteral(".count")).toInt(); ++i)
        texts.append(eval(speedMenu + QStringLiteral(".itemAt(%1).text").arg(i)).toString());
    // The menu offers the same steps the bracket keys go through, with 1 written as "Normal".
    QCOMPARE(texts, (QStringList{QStringLiteral("0.5\u00d7"), QStringLiteral("0.75\u00d7"), QStringLiteral("Normal"),
                                 QStringLiteral("1.25\u00d7"), QStringLiteral("1.5\u00d7"), QStringLiteral("2\u00d7")}));
    // Row 2 is "Normal", the speed of a document that has just been loaded without settings.
    QCOMPARE(eval(speedMenu + QStringLiteral(".itemAt(2).icon.name")).toString(),
             QStringLiteral("radio_button_checked"));
    QQuickItem *fast = buttonWithText(QStringLiteral("1.5\u00d7"));
    QVERIFY(fast);
    click(fast);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.playback.rate")).toReal(), qreal(1.5), 20000);
    QCOMPARE(eval(QStringLiteral("mediaPlayerOptionsNotice.text")).toString(), QStringLiteral("Speed 1.5\u00d7"));
    // Row 4 is the 1.5 entry. Here the mark is read after the player has taken the new rate.
    QCOMPARE(eval(speedMenu + QStringLiteral(".itemAt(4).icon.name")).toString(),
             QStringLiteral("radio_button_checked"));
}

QTEST_MAIN(tst_PlaybackMemory)

#include "tst_playbackmemory.moc"
