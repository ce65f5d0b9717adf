/*
 * Drives the player's window document as a user would and checks formatters, command line, bars,
 * menus, drops, dialogs, seeking, playlist, identity, notices and updates. main() has two roles:
 * with the probe variable set it is a child process that loads the document on its own arguments
 * and prints the state as JSON, otherwise it runs TestMainWindow. init() gives each test a fresh
 * document in a fresh configuration folder, and cleanup() fails the test over QML warnings logged
 * since the last clearMessages(). The network types are replaced before the first load by
 * subclasses that call this machine.
 */
#include "applicationdelegate.h"
#include "documentfixture.h"
#include "eventloopwatch.h"
#include "googleanalytics.h"
#include "httpserver.h"
#include "mediaplayer.h"
#include "qmlmultimedia_plugin.h"
#include "silentupdater.h"
#include "testmedia.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMimeData>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QDesktopServices>
#include <QtGui/QDropEvent>
#include <QtNetwork/QTcpSocket>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QLineEdit>

#include <cstdio>

// Asks the test's update host, or, until a test names one, a closed port of
// this machine, never the build's host.
class TestUpdater : public Korvo::SilentUpdater
{
    Q_OBJECT

public:
    // The address is handed over at construction, so a test names its host before load() creates
    // the updater. The default parent makes the class constructible without arguments, as
    // qmlRegisterType() needs.
    explicit TestUpdater(QObject *parent = nullptr)
        : SilentUpdater(manifestUrl(), parent)
    {
    }

    // Returns a reference so that a test can assign another address. updateFromUpdateHost() does
    // so around one load and then puts the closed port back for the tests after it.
    static QUrl &manifestUrl()
    {
        static QUrl url(QStringLiteral("https://127.0.0.1:1/version.txt"));
        return url;
    }
};

// Sends its hits to a closed port of this machine: the tests read the usage
// events from the client's log line.
class TestAnalytics : public Korvo::GoogleAnalytics
{
    Q_OBJECT

public:
    // Callable without arguments, since the document creates the object itself through the type
    // registration.
    explicit TestAnalytics(QObject *parent = nullptr)
        : GoogleAnalytics(QStringLiteral("http://127.0.0.1:1"), parent)
    {
    }
};

namespace {

// Its presence in the environment turns main() into the probe, and its value is the probe's
// longest wait in milliseconds, such as "3000".
const char probeVariable[] = "ORVELLA_QML_PROBE";

// Registers the two test subclasses under the module and type names that the document imports, in
// place of the module's own registration. It has to run before the first document is loaded, in
// the test process and in the probe alike.
void registerModules()
{
    Korvo::Multimedia::initialize();
    qmlRegisterType<TestAnalytics>("Korvo.Network", 1, 0, "GoogleAnalytics");
    qmlRegisterType<TestUpdater>("Korvo.Network", 1, 0, "SilentUpdater");
}

// Until the media item reports what it cannot play, it also takes plain paths
// in its playlist for locations and keeps missing files: what relies on that
// waits for it.
bool itemReportsUnplayableSources()
{
    // The signal is looked up by its signature at run time; indexOfSignal() gives -1 where it does
    // not exist, so the tests build either way and skip what depends on it.
    return Korvo::MediaPlayer::staticMetaObject.indexOfSignal("unableToPlay(QString)") >= 0;
}

// Turns a text into a quoted and escaped literal that can be pasted into code for evaluate(). JSON
// does the escaping, and the text goes through an array because a document holds an array or an
// object: a"b becomes ["a\"b"], and without the first and last character "a\"b" is left.
QString jsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Two minutes of picture and tone leave room for the seeks of the tests, which go to 40 s by
// button and to about nine tenths of the length by slider. An empty result means that the clip
// could not be made, which initTestCase() checks.
QString longClip()
{
    return TestMedia::ensure(QStringLiteral("window-long-clip-g15.mp4"),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=160x120:rate=15:duration=120"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:duration=120"),
                              QStringLiteral("-c:v"), QStringLiteral("libx264"),
                              QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                              // A key frame every second, so seeks while paused land where asked.
                              QStringLiteral("-g"), QStringLiteral("15"),
                              QStringLiteral("-c:a"), QStringLiteral("aac"),
                              QStringLiteral("-shortest"),
                              QStringLiteral("-metadata"), QStringLiteral("title=Long Clip")});
}

// Name "A" gives the file "window-a.mp4" with the title "Clip A" and no sound. As file name and
// title differ, a test can tell an entry that the engine has read from one that still shows its
// file name.
QString shortClip(const QString &name)
{
    return TestMedia::ensure(QStringLiteral("window-%1.mp4").arg(name.toLower()),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=160x120:rate=15:duration=30"),
                              QStringLiteral("-c:v"), QStringLiteral("libx264"),
                              QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                              QStringLiteral("-metadata"), QStringLiteral("title=Clip %1").arg(name)});
}

// Runs as a child process: the document sees this process's arguments as the
// command line. Prints the playlist and the source once something plays or
// the wait is over.
int runProbe(int argc, char *argv[])
{
    // Attributes come before the QApplication, as Qt requires for several of them, and the types
    // are registered before the document that imports them is loaded. main() keeps the same order.
    Orvella::ApplicationDelegate::initializeAttributes();
    QApplication application(argc, argv);
    DocumentFixture::initializeApplication();
    registerModules();
    DocumentFixture document;
    // An exit code of its own for a document that does not load; commandLine() treats every code
    // but 0 as a failure and shows the error output.
    if (!document.load())
        return 2;
    // One deadline covers both waits below. Where nothing is meant to play the source stays empty,
    // so the first loop uses the whole time, 3000 ms in those rows, and the second loop does not
    // run at all.
    const int wait = qEnvironmentVariableIntValue(probeVariable);
    QDeadlineTimer deadline(wait);
    while (!deadline.hasExpired()
           && document.evaluate(QStringLiteral("player.source")).toString().isEmpty())
        QTest::qWait(50);
    QTest::qWait(200);
    // Until the engine has read an entry its title is its file name: wait
    // for the titles (which have no extension) while something plays.
    const auto read = [&document] {
        for (const QString &title : document.evaluate(QStringLiteral("player.playlist")).toStringList()) {
            if (title.endsWith(QLatin1String(".mp4")))
                return false;
        }
        return true;
    };
    while (!deadline.hasExpired() && !read())
        QTest::qWait(50);
    const QJsonObject state{
        {QStringLiteral("playlist"),
         QJsonArray::fromStringList(document.evaluate(QStringLiteral("player.playlist")).toStringList())},
        {QStringLiteral("source"), document.evaluate(QStringLiteral("player.source")).toString()},
    };
    // The parent reads all of standard output as one JSON document, so nothing else in this
    // process may print there.
    const QByteArray json = QJsonDocument(state).toJson(QJsonDocument::Compact);
    std::fwrite(json.constData(), 1, size_t(json.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace

// Stands in for the browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices invokes this by its name, so it has to remain a slot that takes one QUrl.
    void openUrl(const QUrl &url) { urls.append(url); }
};

// The value a slider had each time the user moved it.
class MoveRecorder : public QObject
{
    Q_OBJECT

public:
    QList<qreal> values;

public Q_SLOTS:
    // Reads the value from the sender at the moment of the signal, which needs no pointer to the
    // slider; it works when called through a signal connection, not directly.
    void moved() { values.append(sender()->property("value").toReal()); }
};

// Qt Test runs the private slots in the order of their declaration, feeds each test the rows of
// the "_data" slot of the same name, and calls init() and cleanup() around every row. The tests
// share one DocumentFixture, which init() loads anew, so nothing found in one row's document may
// be kept for the next. The helpers stand outside the slots section; inside it Qt Test would run
// those without parameters as tests.
class TestMainWindow : public QObject
{
    Q_OBJECT

public:
    explicit TestMainWindow(const QString &configRoot)
        : m_configRoot(configRoot)
    {
    }

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void clockFormatter_data();
    void clockFormatter();
    void lengthFormatter_data();
    void lengthFormatter();
    void commandLine_data();
    void commandLine();
    void partsKeepTheirNames_data();
    void partsKeepTheirNames();
    void noMediaScreen();
    void escapeLeavesFullScreen_data();
    void escapeLeavesFullScreen();
    void chromeStaysWhileMenusOpen_data();
    void chromeStaysWhileMenusOpen();
    void chromeHidesAfterPointerRests();
    void chromeStaysWhilePaused();
    void pointerHidesOnlyInFullScreen();
    void dropAppendsAndPlaysFirstDropped();
    void openDialogAppendsAndPlaysFirstChosen();
    void seekSliderThrottlesSeeks();
    void muteIcon_data();
    void muteIcon();
    void repeatButtonRoundTrip();
    void skipAndSeekButtonsSendEvents();
    void trackAndSettingsMenus();
    void playlistDrawer();
    void identityFirstRun();
    void identityLaterStart();
    void identityEmptyUuidIsFirstRun();
    void openMediaAppendsAndPlaysTheFirst();
    void openingManyFilesKeepsTheWindowResponsive_data();
    void openingManyFilesKeepsTheWindowResponsive();
    void playbackNotice();
    void playbackNoticeOnUnplayableSource();
    void updatePrompt();
    void updateFromUpdateHost_data();
    void updateFromUpdateHost();

private:
    void playLongClip();
    void pointerTo(const QPoint &position);
    void clickItem(QQuickItem *item);
    QString identityFile() const;
    bool flag(const char *name) const;
    void restPointer();
    bool timeNear(qreal expected, qreal tolerance);
    QPoint videoCentre() const;

    // The temporary home made by main(); the configuration folder of each test lies below it.
    const QString m_configRoot;
    // The configuration folder of the running test. init() sets it together with XDG_CONFIG_HOME,
    // and identityFile() builds on it.
    QString m_configHome;
    DocumentFixture m_document;
    // Goes up with every init(), so each row gets a folder of its own and finds no identity left
    // by an earlier one.
    int m_configCount = 0;
};

void TestMainWindow::initTestCase()
{
    // Qt Test has installed its own handler by now; collect in front of it.
    DocumentFixture::installMessageHandler();
    // Making the clips here keeps the encoding out of the timed waits below. If one is missing, Qt
    // Test runs none of the tests, as a failed initTestCase() stops them.
    QVERIFY(!TestMedia::clip().isEmpty());
    QVERIFY(!longClip().isEmpty());
    for (const char *name : {"A", "B", "C"})
        QVERIFY(!shortClip(QLatin1String(name)).isEmpty());
}

void TestMainWindow::init()
{
    // Every test starts without an identity, in a configuration folder whose
    // name a file URL has to escape.
    m_configHome = m_configRoot + QStringLiteral("/config dir %1 \u00fc #%2%").arg(++m_configCount);
    // arg() fills in %1 alone, so the first folder is named "config dir 1 ü #%2%": the space, the
    // ü, the # and both percent signs remain for the document to cope with.
    QVERIFY(QDir().mkpath(m_configHome));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_configHome));
    // Cleared before the load and not after it, because the hits and warnings logged while the
    // document loads belong to this test; identityFirstRun() counts them.
    DocumentFixture::clearMessages();
    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY(m_document.controlsReady());
    // The pointer rests on the video, clear of the bars, for real and for
    // the synthetic events alike.
    QCursor::setPos(m_document.window()->mapToGlobal(videoCentre()));
    pointerTo(videoCentre());
}

void TestMainWindow::cleanup()
{
    // Unloaded first, so that warnings logged while the document is torn down count as well.
    m_document.unload();
    const QStringList warnings = DocumentFixture::documentWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

QString TestMainWindow::identityFile() const
{
    return m_configHome + QStringLiteral("/Orvella/orvellaplayer.ini");
}

// An unknown property reads as undefined and so as false: a misspelt name passes every check of
// the form !flag(...).
bool TestMainWindow::flag(const char *name) const
{
    return m_document.evaluate(QStringLiteral("_m.") + QLatin1String(name)).toBool();
}

// Takes a plain path, which the source then reads back unchanged. A check that fails in here
// returns from this helper only; the calling test is marked as failed but goes on with its next
// line.
void TestMainWindow::playLongClip()
{
    m_document.evaluate(QStringLiteral("player.play(%1)").arg(jsString(longClip())));
    QTRY_VERIFY_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.playing")).toBool(), 20000);
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.source")).toString(), longClip());
}

void TestMainWindow::pointerTo(const QPoint &position)
{
    QTest::mouseMove(m_document.window(), position);
}

// Sends a real press and release to the middle of the item, so whatever covers it there gets the
// click instead. It leaves the pointer's last known position on the video or the item, which
// matters to tests that look at the bars afterwards.
void TestMainWindow::clickItem(QQuickItem *item)
{
    QVERIFY(item);
    // Bring the bars in first, as a user would.
    pointerTo(videoCentre() + QPoint(3, 3));
    // A hidden bar is moved out of the window by its own height, so the position of a button on it
    // is worth asking for only once the bars are back. The 3 pixels above make the event a
    // movement even when the pointer already rests on the centre.
    QTRY_VERIFY(flag("keepToolBarVisible"));
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, m_document.centreOf(item));
}

// Forty pixels above the middle: (400, 260) in a window of 800 by 600.
QPoint TestMainWindow::videoCentre() const
{
    return QPoint(m_document.window()->width() / 2, m_document.window()->height() / 2 - 40);
}

// Polls for up to 10 seconds, since a seek takes effect a while after it was asked for, and reads
// the time at least once. The bound is exclusive: with 30000 and 1000, a reading of 30999 passes
// and 31000 does not. On failure the last reading is logged, as the caller's QVERIFY shows only
// "false".
bool TestMainWindow::timeNear(qreal expected, qreal tolerance)
{
    QDeadlineTimer deadline(10000);
    qreal actual = 0;
    do {
        actual = m_document.evaluate(QStringLiteral("player.time")).toReal();
        if (qAbs(actual - expected) < tolerance)
            return true;
        QTest::qWait(50);
    } while (!deadline.hasExpired());
    qWarning("time is %.0f, expected %.0f", actual, expected);
    return false;
}

// Ends pointer activity at once rather than waiting out the 3 seconds.
void TestMainWindow::restPointer()
{
    m_document.evaluate(QStringLiteral("mediaPlayerBackgroundMouseArea.containsActiveMouse = false"));
}

// The clock cuts off what is below a second, so 59999 ms still reads 00:00:59, and the hours go
// beyond two digits when they must. The mixed row adds up as 3600000 + 2 * 60000 + 3 * 1000 =
// 3723000 ms, one hour, two minutes and three seconds.
void TestMainWindow::clockFormatter_data()
{
    QTest::addColumn<double>("milliseconds");
    QTest::addColumn<QString>("clock");
    QTest::newRow("zero") << 0.0 << QStringLiteral("00:00:00");
    QTest::newRow("five seconds") << 5000.0 << QStringLiteral("00:00:05");
    QTest::newRow("just under a minute") << 59999.0 << QStringLiteral("00:00:59");
    QTest::newRow("just under an hour") << 3599999.0 << QStringLiteral("00:59:59");
    QTest::newRow("one hour") << 3600000.0 << QStringLiteral("01:00:00");
    QTest::newRow("mixed") << 3723000.0 << QStringLiteral("01:02:03");
    QTest::newRow("half a day") << 45296000.0 << QStringLiteral("12:34:56");
    QTest::newRow("hundred hours") << 360000000.0 << QStringLiteral("100:00:00");
    QTest::newRow("beyond") << 442800000.0 << QStringLiteral("123:00:00");
}

void TestMainWindow::clockFormatter()
{
    QFETCH(double, milliseconds);
    QFETCH(QString, clock);
    // Written in full digits: the default number format keeps six and would turn 3599999 into
    // 3.6e+06, a whole hour.
    QCOMPARE(m_document.evaluate(QStringLiteral("_m.convertMillisecondsToDigitalClock(%1)").arg(milliseconds, 0, 'f', 0)).toString(),
             clock);
}

// A length is rounded to the nearest second, halves upwards, while the clock cuts off: 29600 ms is
// 00:00:30 as a length and 00:00:29 as a moment, and 500 ms is one second against none. The rows
// around ten hours check that the rounding carries through seconds, minutes and hours at once.
void TestMainWindow::lengthFormatter_data()
{
    QTest::addColumn<double>("milliseconds");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("clock");
    // Lengths as the engine tells them for files made to whole seconds,
    // Ogg Opus among them; running times stay truncated.
    QTest::newRow("30.0065 s") << 30006.5 << QStringLiteral("00:00:30") << QStringLiteral("00:00:30");
    QTest::newRow("36000.0065 s") << 36000006.5 << QStringLiteral("10:00:00") << QStringLiteral("10:00:00");
    QTest::newRow("29.4 s") << 29400.0 << QStringLiteral("00:00:29") << QStringLiteral("00:00:29");
    QTest::newRow("29.6 s") << 29600.0 << QStringLiteral("00:00:30") << QStringLiteral("00:00:29");
    QTest::newRow("half a second") << 500.0 << QStringLiteral("00:00:01") << QStringLiteral("00:00:00");
    QTest::newRow("just under ten hours") << 35999400.0 << QStringLiteral("09:59:59") << QStringLiteral("09:59:59");
    QTest::newRow("just under ten hours, up") << 35999600.0 << QStringLiteral("10:00:00")
                                              << QStringLiteral("09:59:59");
    QTest::newRow("none") << 0.0 << QStringLiteral("00:00:00") << QStringLiteral("00:00:00");
}

void TestMainWindow::lengthFormatter()
{
    QFETCH(double, milliseconds);
    QFETCH(QString, length);
    QFETCH(QString, clock);
    // One decimal keeps the half millisecond of values such as 30006.5, so the document does the
    // rounding itself.
    const QString value = QString::number(milliseconds, 'f', 1);
    QCOMPARE(m_document.evaluate(QStringLiteral("_m.convertLengthToDigitalClock(%1)").arg(value)).toString(), length);
    QCOMPARE(m_document.evaluate(QStringLiteral("_m.convertMillisecondsToDigitalClock(%1)").arg(value)).toString(),
             clock);
    // The resume notice tells a moment as the tool bar does.
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerResumeNotice.clockText(%1)").arg(value)).toString(), clock);
}

// Each row gives the arguments of a child process and the titles its playlist must show. The
// titles come from the media and not from the file names, so a row passes only after the engine
// has read its entries. Rows with needsItemReports rely on what itemReportsUnplayableSources()
// looks for and are skipped without it.
void TestMainWindow::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("playlist");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<bool>("needsItemReports");

    const QString clip = TestMedia::clip();
    const QString clipUrl = QUrl::fromLocalFile(clip).toString();
    const QString title = QStringLiteral("Test Clip");
    QTest::newRow("one file") << QStringList{clip} << QStringList{title} << true << false;
    QTest::newRow("-f and file") << QStringList{QStringLiteral("-f"), clip} << QStringList{title} << true << false;
    // "-f" with nothing after it is an option like any other: nothing plays.
    QTest::newRow("-f alone") << QStringList{QStringLiteral("-f")} << QStringList() << false << true;
    // Every file joins the playlist, in order; other options are skipped.
    QTest::newRow("two file URLs") << QStringList{clipUrl, clipUrl} << QStringList{title, title} << true << false;
    QTest::newRow("two files") << QStringList{clip, clip} << QStringList{title, title} << true << true;
    QTest::newRow("-F and file") << QStringList{QStringLiteral("-F"), clip} << QStringList{title} << true << true;
    QTest::newRow("empty argument") << QStringList{QString()} << QStringList() << false << false;
    QTest::newRow("-f and empty") << QStringList{QStringLiteral("-f"), QString()} << QStringList() << false << false;
    // Names that read like URLs are the files they name.
    const QString awkward = TestMedia::dataDirectory() + QStringLiteral("/Clip: a:b #1 %20?.mp4");
    // Copied once and then reused, as QFile::copy() does not overwrite. Read as a URL, the name
    // would have a scheme before its first colon, a fragment after the # and an escape in %20, so
    // each of them has to come through as plain text.
    if (!QFile::exists(awkward))
        QFile::copy(clip, awkward);
    QTest::newRow("names like URLs") << QStringList{clip, awkward} << QStringList{title, title} << true << true;
}

void TestMainWindow::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, playlist);
    QFETCH(bool, plays);
    QFETCH(bool, needsItemReports);
    if (needsItemReports && !itemReportsUnplayableSources())
        QSKIP("needs the media item that takes paths and file URLs alike and reports unplayable ones");

    // The child inherits this process's environment, including the configuration folder set by
    // init(), so the document here goes before a second one uses the same folder.
    m_document.unload();

    QProcess probe;
    // Kept apart so that log lines do not end up in the JSON on standard output.
    probe.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The one variable switches the child to its probe role and tells it how long to wait. The 60
    // seconds allowed for the process below leave room above the longest wait of 20.
    environment.insert(QLatin1String(probeVariable), plays ? QStringLiteral("20000") : QStringLiteral("3000"));
    probe.setProcessEnvironment(environment);
    probe.start(QCoreApplication::applicationFilePath(), arguments);
    QVERIFY(probe.waitForFinished(60000));
    const QByteArray errors = probe.readAllStandardError();
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0, errors.constData());
    // The child's messages do not reach this process's message handler, and so not cleanup()
    // either. Its error output is searched here for the path of the QML documents instead.
    QVERIFY2(!errors.contains("qrc:/qml/"), errors.constData());

    const QJsonObject state = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    QStringList titles;
    for (const QJsonValue &title : state.value(QStringLiteral("playlist")).toArray())
        titles.append(title.toString());
    QCOMPARE(titles, playlist);
    // The source reads as a plain path in every playing row, also where the argument was a file
    // URL. In the rows with two entries it shows that the first one plays.
    if (plays)
        QCOMPARE(state.value(QStringLiteral("source")).toString(), TestMedia::clip());
}

void TestMainWindow::partsKeepTheirNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("control");

    const auto row = [](const char *name, const char *control) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(control);
    };
    row("mediaPlayerSeekSlider", "mediaPlayerToolBar");
    row("mediaPlayerSeekBarPreview", "mediaPlayerToolBar");
    row("mediaPlayerPlayPauseButton", "mediaPlayerToolBar");
    row("mediaPlayerSubtitlesButton", "mediaPlayerToolBar");
    row("mediaPlayerSettingsButton", "mediaPlayerToolBar");
    row("mediaPlayerDropAreaButton", "mediaPlayerStartScreen");
    row("mediaPlayerPlaylistView", "mediaPlayerPlaylistDrawer");
    row("mediaPlayerRecentFilesMenu", "mediaPlayerTitleBarContextMenu");
    row("mediaPlayerAudioTracksContextMenu", "mediaPlayerSettingsContextMenu");
    row("mediaPlayerSpeedMenu", "mediaPlayerSettingsContextMenu");
    row("mediaFinder", "mediaPlayerFileDialogs");
    row("mediaFinder2", "mediaPlayerFileDialogs");
    row("audioTrackFinder", "mediaPlayerFileDialogs");
    row("subtitlesFinder", "mediaPlayerFileDialogs");
    row("updaterPopupContent", "updaterPopup");
    row("updaterProgressBar", "updaterPopup");
}

// Scripts and tests that drive the window from outside reach the parts of
// its controls by the names the window has always given them: object names
// inside the control they belong to.
void TestMainWindow::partsKeepTheirNames()
{
    QFETCH(QString, name);
    QFETCH(QString, control);
    QObject *owner = m_document.object(control);
    QVERIFY(owner);
    QObject *part = owner->findChild<QObject *>(name);
    QVERIFY(part);
    // object() takes the first part with that name in the whole document, so a second object of
    // the same name found earlier, outside this control, would show up here.
    QCOMPARE(m_document.object(name), part);
}

// Goes through the window without media in one sitting: the start screen and its resting bars, the
// play button that opens the file dialog, then full screen with its hint and the way out by Esc.
// The order matters, as the dialog takes the focus that the keys at the end need back.
void TestMainWindow::noMediaScreen()
{
    QQuickItem *dropButton = m_document.item(QStringLiteral("mediaPlayerDropAreaButton"));
    QVERIFY(dropButton);
    QVERIFY(dropButton->isVisible());
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerDropAreaButton.text")).toString(),
             QStringLiteral("Drop audio or video file here..."));
    QCOMPARE(m_document.evaluate(QStringLiteral("player.fillColor")).value<QColor>().alpha(), 0);

    // Without media the tool bar stays and the title bar stays away, however
    // long the pointer rests.
    restPointer();
    // Checked right after restPointer(): the tool bar is held by the lack of media and not by
    // recent pointer movement.
    QVERIFY(flag("keepToolBarVisible"));
    QVERIFY(!flag("keepTitleBarVisible"));
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerToolBar.anchors.bottomMargin")).toReal(), 0.0);
    // A bar is put away by a negative margin of its own height: a title bar 40 pixels high has a
    // top margin of -40, and 0 means fully in view.
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerTitleBar.anchors.topMargin")).toReal(),
             -m_document.item(QStringLiteral("mediaPlayerTitleBar"))->height());

    // The play button without media asks for a file.
    QQuickItem *playButton = m_document.item(QStringLiteral("mediaPlayerPlayPauseButton"));
    QCOMPARE(m_document.evaluate(QStringLiteral("icon.name"), playButton).toString(), QStringLiteral("play_arrow"));
    clickItem(playButton);
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaFinder.visible")).toBool());
    m_document.evaluate(QStringLiteral("mediaFinder.close()"));
    QTRY_VERIFY(!m_document.evaluate(QStringLiteral("mediaFinder.visible")).toBool());
    // Keys reach the window's shortcuts once it is active again, as after
    // the user's next click; under load that may come well after the dialog.
    m_document.window()->requestActivate();
    QVERIFY(QTest::qWaitForWindowActive(m_document.window()));

    // Full screen shows the hint under the hidden title bar's place.
    QQuickItem *fullScreenButton = m_document.buttonWithIcon(QStringLiteral("fullscreen"));
    // The pointer to the button is kept for the checks below. Its icon is "fullscreen_exit" from
    // now on, so buttonWithIcon("fullscreen") would no longer find it.
    clickItem(fullScreenButton);
    QTRY_COMPARE(m_document.window()->visibility(), QWindow::FullScreen);
    QCOMPARE(m_document.evaluate(QStringLiteral("icon.name"), fullScreenButton).toString(),
             QStringLiteral("fullscreen_exit"));
    QCOMPARE(m_document.evaluate(QStringLiteral("ToolTip.text"), fullScreenButton).toString(),
             QStringLiteral("Exit full screen"));
    // The hint has no name to look it up by, so it is recognised as the frame whose first child
    // reads "<b>Esc</b>" somewhere in its text.
    const QList<QQuickItem *> items = m_document.root()->findChildren<QQuickItem *>();
    QQuickItem *hint = nullptr;
    for (QQuickItem *candidate : items) {
        if (candidate->inherits("QQuickFrame")
            && m_document.evaluate(QStringLiteral("contentItem.children[0].text"), candidate).toString().contains(QLatin1String("<b>Esc</b>")))
            hint = candidate;
    }
    QVERIFY(hint);
    QCOMPARE(m_document.evaluate(QStringLiteral("contentItem.children[0].text"), hint).toString(),
             QStringLiteral("Press <b>Esc</b> to exit full screen"));
    QTRY_VERIFY(hint->isVisible());

    // Entering full screen is reported; leaving it (Esc) is not.
    QTest::keyClick(m_document.window(), Qt::Key_Escape);
    QTRY_COMPARE(m_document.window()->visibility(), QWindow::Windowed);
    QVERIFY(!hint->isVisible());
    // A second Esc in the normal window must change nothing. The 200 ms give a wrong change the
    // time to show before the state is compared.
    QTest::keyClick(m_document.window(), Qt::Key_Escape);
    QTest::qWait(200);
    QCOMPARE(m_document.window()->visibility(), QWindow::Windowed);
    int fullScreenHits = 0;
    for (const DocumentFixture::Hit &hit : DocumentFixture::hits()) {
        if (hit.value(QStringLiteral("ea")) == QLatin1String("fullscreen")) {
            ++fullScreenHits;
            QCOMPARE(hit.value(QStringLiteral("ec")), QStringLiteral("player"));
            QCOMPARE(hit.value(QStringLiteral("el")), QStringLiteral("click"));
        }
    }
    QCOMPARE(fullScreenHits, 1);
}

void TestMainWindow::escapeLeavesFullScreen_data()
{
    QTest::addColumn<QString>("popup");

    // An empty name means that no popup is opened: the first Esc meets the window itself while the
    // button's tool tip is showing.
    QTest::newRow("tool tip showing") << QString();
    QTest::newRow("title bar menu") << QStringLiteral("mediaPlayerTitleBarContextMenu");
    QTest::newRow("settings menu") << QStringLiteral("mediaPlayerSettingsContextMenu");
    QTest::newRow("playlist drawer") << QStringLiteral("mediaPlayerPlaylistDrawer");
}

// Shows that one Esc does one thing. With a popup open the first press closes the popup and leaves
// the window in full screen, and the second leaves full screen; without a popup the first press is
// enough.
void TestMainWindow::escapeLeavesFullScreen()
{
    QFETCH(QString, popup);

    QQuickItem *fullScreenButton = m_document.buttonWithIcon(QStringLiteral("fullscreen"));
    QVERIFY(fullScreenButton);
    clickItem(fullScreenButton);
    QTRY_COMPARE(m_document.window()->visibility(), QWindow::FullScreen);
    // The pointer rests on the button, and its tool tip shows.
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("ToolTip.toolTip.visible"), fullScreenButton).toBool());

    if (!popup.isEmpty()) {
        // Esc first closes what is open, and only that.
        m_document.evaluate(popup + QStringLiteral(".open()"));
        // Waits for the end of the opening transition, so that the key meets a popup that is fully
        // open.
        QTRY_VERIFY(m_document.evaluate(popup + QStringLiteral(".opened")).toBool());
        QTest::keyClick(m_document.window(), Qt::Key_Escape);
        QTRY_VERIFY(!m_document.evaluate(popup + QStringLiteral(".visible")).toBool());
        QCOMPARE(m_document.window()->visibility(), QWindow::FullScreen);
    }
    // In the rows with a popup this is the second Esc, sent after the popup has become invisible.
    QTest::keyClick(m_document.window(), Qt::Key_Escape);
    QTRY_COMPARE(m_document.window()->visibility(), QWindow::Windowed);
}

void TestMainWindow::chromeStaysWhileMenusOpen_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::newRow("subtitles menu") << QStringLiteral("mediaPlayerSubtitlesContextMenu.open()")
                                    << QStringLiteral("mediaPlayerSubtitlesContextMenu.close()");
    QTest::newRow("settings menu") << QStringLiteral("mediaPlayerSettingsContextMenu.open()")
                                   << QStringLiteral("mediaPlayerSettingsContextMenu.close()");
    QTest::newRow("title bar menu") << QStringLiteral("mediaPlayerTitleBarContextMenu.open()")
                                    << QStringLiteral("mediaPlayerTitleBarContextMenu.close()");
    QTest::newRow("playlist drawer") << QStringLiteral("mediaPlayerPlaylistDrawer.open()")
                                     << QStringLiteral("mediaPlayerPlaylistDrawer.close()");
    // These two rows hold no code: the test recognises the words in the first column and moves the
    // pointer itself, and the empty second column tells it to move the pointer away again.
    QTest::newRow("pointer on tool bar") << QStringLiteral("tool bar") << QString();
    QTest::newRow("pointer on title bar") << QStringLiteral("title bar") << QString();
}

// The clip has to be playing, because without media or while paused the bars stay for those
// reasons alone. Each row then gives one reason to stay, checks that the bars outlast a resting
// pointer, takes the reason away and checks that they go.
void TestMainWindow::chromeStaysWhileMenusOpen()
{
    QFETCH(QString, open);
    QFETCH(QString, close);

    playLongClip();
    QQuickItem *toolBar = m_document.item(QStringLiteral("mediaPlayerToolBar"));
    QQuickItem *titleBar = m_document.item(QStringLiteral("mediaPlayerTitleBar"));
    const QPoint onVideo = videoCentre();
    // Bring the bars in before aiming at them.
    pointerTo(onVideo + QPoint(4, 4));
    QTRY_VERIFY(flag("keepTitleBarVisible"));

    if (open == QLatin1String("tool bar")) {
        // An empty part of the button row, left of the play button.
        QQuickItem *playButton = m_document.item(QStringLiteral("mediaPlayerPlayPauseButton"));
        pointerTo(QPoint(int(playButton->mapToScene(QPointF(0, 0)).x()) - 120, m_document.centreOf(playButton).y()));
        QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaPlayerToolBar.containsMouse")).toBool());
    } else if (open == QLatin1String("title bar")) {
        pointerTo(m_document.centreOf(titleBar));
        QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaPlayerTitleBar.containsMouse")).toBool());
    } else {
        m_document.evaluate(open);
    }

    // However long the pointer rests, the bars stay.
    restPointer();
    // With the pointer at rest only the row's own reason holds the bars. The pause lets a hiding
    // that started by mistake reach the flags.
    QTest::qWait(200);
    QVERIFY(flag("keepToolBarVisible"));
    QVERIFY(flag("keepTitleBarVisible"));
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerToolBar.anchors.bottomMargin")).toReal(), 0.0);
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerTitleBar.anchors.topMargin")).toReal(), 0.0);

    if (close.isEmpty())
        pointerTo(onVideo);
    else
        m_document.evaluate(close);
    // Moving off a bar is pointer activity in itself and would keep the bars for another three
    // seconds, so the pointer is put to rest once more after the reason is gone.
    restPointer();
    QTRY_VERIFY(!flag("keepToolBarVisible"));
    QVERIFY(!flag("keepTitleBarVisible"));
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerToolBar.anchors.bottomMargin")).toReal(), -toolBar->height());
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerTitleBar.anchors.topMargin")).toReal(), -titleBar->height());
}

// Waits out the real delay, where the other tests shorten it with restPointer().
void TestMainWindow::chromeHidesAfterPointerRests()
{
    playLongClip();
    const QPoint onVideo = videoCentre();

    pointerTo(onVideo);
    QTRY_VERIFY(flag("keepToolBarVisible"));
    // Three seconds after the last movement the bars go.
    QElapsedTimer rest;
    rest.start();
    QTRY_VERIFY_WITH_TIMEOUT(!flag("keepToolBarVisible"), 10000);
    // The clock starts when the test notices the bars, which may be a little after the movement
    // that started the three seconds, so somewhat less is accepted. The upper limit of 10 seconds
    // above is there for a slow machine.
    QVERIFY2(rest.elapsed() >= 2500, QByteArray::number(rest.elapsed()).constData());
    QVERIFY(!flag("keepTitleBarVisible"));

    // A single movement brings both back.
    pointerTo(onVideo + QPoint(5, 5));
    QTRY_VERIFY(flag("keepToolBarVisible"));
    QVERIFY(flag("keepTitleBarVisible"));

    // A pointer event other than a move counts too.
    restPointer();
    QVERIFY(!flag("keepToolBarVisible"));
    // The click lands where the pointer was last moved to, so it is the press that brings the bars
    // back and not a change of position.
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, onVideo + QPoint(5, 5));
    QTRY_VERIFY(flag("keepToolBarVisible"));
}

void TestMainWindow::chromeStaysWhilePaused()
{
    playLongClip();
    clickItem(m_document.item(QStringLiteral("mediaPlayerPlayPauseButton")));
    QTRY_VERIFY(!m_document.evaluate(QStringLiteral("player.playing")).toBool());
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("mediaPlayerPlayPauseButton.icon.name")).toString(),
                 QStringLiteral("play_arrow"));
    // Paused media holds the bars as an open menu does: neither a resting pointer nor the time
    // after it makes them go. Resuming below takes that reason away.
    restPointer();
    QTest::qWait(200);
    QVERIFY(flag("keepToolBarVisible"));
    QVERIFY(flag("keepTitleBarVisible"));

    clickItem(m_document.item(QStringLiteral("mediaPlayerPlayPauseButton")));
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("player.playing")).toBool());
    restPointer();
    // Three seconds after the pointer came to rest, however loaded the machine.
    QTRY_VERIFY_WITH_TIMEOUT(!flag("keepToolBarVisible"), 15000);
}

// Compares the two states with the same resting pointer: in a normal window the bars go while the
// cursor keeps its arrow, in full screen the cursor goes blank as well until the next movement.
void TestMainWindow::pointerHidesOnlyInFullScreen()
{
    playLongClip();
    QObject *mouseArea = m_document.object(QStringLiteral("mediaPlayerBackgroundMouseArea"));
    QVERIFY(mouseArea);

    // Windowed: the bars go, the pointer stays.
    restPointer();
    QTRY_VERIFY(!flag("keepToolBarVisible"));
    QVERIFY(flag("keepCursorVisible"));
    // The shape is read through the property system as a number, so it is compared with the number
    // of the enum value.
    QCOMPARE(mouseArea->property("cursorShape").toInt(), int(Qt::ArrowCursor));

    // The command leaves the pointer where it is. A click on the button would put it on the tool
    // bar, which keeps the bars in view.
    m_document.evaluate(QStringLiteral("mediaPlayerCommands.toggleFullScreen()"));
    QTRY_COMPARE(m_document.window()->visibility(), QWindow::FullScreen);
    restPointer();
    QTRY_VERIFY(!flag("keepCursorVisible"));
    QCOMPARE(mouseArea->property("cursorShape").toInt(), int(Qt::BlankCursor));

    // Worked out again from the window's size, which is another one in full screen.
    pointerTo(QPoint(m_document.window()->width() / 2, m_document.window()->height() / 2));
    QTRY_VERIFY(flag("keepCursorVisible"));
    QCOMPARE(mouseArea->property("cursorShape").toInt(), int(Qt::ArrowCursor));

    m_document.evaluate(QStringLiteral("mediaPlayerCommands.toggleFullScreen()"));
    QTRY_COMPARE(m_document.window()->visibility(), QWindow::Windowed);
}

void TestMainWindow::dropAppendsAndPlaysFirstDropped()
{
    // A playlist of two entries, nothing playing yet.
    const QString first = QUrl::fromLocalFile(TestMedia::clip()).toString();
    m_document.evaluate(QStringLiteral("player.appendMedia(%1); player.appendMedia(%1)").arg(jsString(first)));
    // Both entries name the same file: the playlist keeps duplicates, and the counts further down
    // start from these two.
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.playlist.length")).toInt(), 2);

    QMimeData mime;
    const QList<QUrl> urls{QUrl::fromLocalFile(shortClip(QStringLiteral("A"))),
                           QUrl::fromLocalFile(shortClip(QStringLiteral("B"))),
                           QUrl::fromLocalFile(shortClip(QStringLiteral("C")))};
    mime.setUrls(urls);
    QQuickWindow *window = m_document.window();
    const QPoint centre(window->width() / 2, window->height() / 2);

    // Enter, move and drop follow each other as in a real drag. The enter event decides which area
    // takes the drag, and the later events go there, so it cannot be left out.
    QDragEnterEvent enter(centre, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enter);
    QDragMoveEvent move(centre + QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &move);
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaPlayerDropArea.containsDrag")).toBool());
    // The drop button turns amber while files hover.
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerDropAreaButton.Material.foreground"))
                 .value<QColor>(),
             QColor(QStringLiteral("#FFC107")));

    QDropEvent drop(centre + QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &drop);
    QVERIFY(drop.isAccepted());

    // Two entries from before and three dropped ones. The source must then be the first of the
    // dropped files, not the first of the playlist.
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.playlist.length")).toInt(), 5);
    QTRY_COMPARE_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.source")).toString(),
                              shortClip(QStringLiteral("A")), 20000);
    // Titles fill in as the engine reads them.
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.playlist")).toStringList().mid(2),
                 (QStringList{QStringLiteral("Clip A"), QStringLiteral("Clip B"), QStringLiteral("Clip C")}));
    // The start screen's button goes away once there is media, and the title bar shows the title
    // of what plays.
    QTRY_VERIFY(!m_document.evaluate(QStringLiteral("mediaPlayerDropAreaButton.visible")).toBool());
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("mediaPlayerTitleBar.contentItem.children[0].children[0].text")).toString(),
                 QStringLiteral("Clip A"));

    // The source change was reported with the media's title.
    bool reported = false;
    // One matching hit is enough; the loop looks through all that were logged since init(), among
    // them those of the start.
    for (const DocumentFixture::Hit &hit : DocumentFixture::hits())
        reported |= hit.value(QStringLiteral("ea")) == QLatin1String("play")
            && hit.value(QStringLiteral("el")) == QLatin1String("Clip A");
    QVERIFY(reported);

    // Dropping while something plays still jumps to the first dropped file.
    QMimeData second;
    second.setUrls({QUrl::fromLocalFile(shortClip(QStringLiteral("C")))});
    QDragEnterEvent enterAgain(centre, Qt::CopyAction, &second, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enterAgain);
    QDropEvent dropAgain(centre, Qt::CopyAction, &second, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &dropAgain);
    // Clip C is already the fifth entry; dropping it again adds a sixth and plays it, although
    // clip A is still playing.
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.playlist.length")).toInt(), 6);
    QTRY_COMPARE_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.source")).toString(),
                              shortClip(QStringLiteral("C")), 20000);

    // A drag without files is not offered to the drop area.
    QMimeData text;
    // A drag that carries text and no URLs must not light up the drop area. The leave event
    // further down ends this drag, so the window has none pending when the test is over.
    text.setText(QStringLiteral("not a file"));
    QDragEnterEvent enterText(centre, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &enterText);
    QVERIFY(!m_document.evaluate(QStringLiteral("mediaPlayerDropArea.containsDrag")).toBool());
    QDragLeaveEvent leave;
    QCoreApplication::sendEvent(window, &leave);
}

// Gives the first visible file dialog among the application's top-level widgets. Each finder of
// the document may have a dialog of its own that is merely hidden, hence the test for visibility.
// It returns null while none is up, so callers ask repeatedly.
static QFileDialog *shownFileDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QFileDialog *>(widget)) {
            if (dialog->isVisible())
                return dialog;
        }
    }
    return nullptr;
}

// Types the choice into the dialog's name field as a user could. Several files are written in
// quotes with spaces between them, as in "window-a.mp4" "window-b.mp4". Only the names are typed,
// so all paths must lie in the folder of the first one, and the list must not be empty.
static void chooseFiles(QFileDialog *dialog, const QStringList &paths)
{
    dialog->setDirectory(QFileInfo(paths.first()).absolutePath());
    QStringList names;
    for (const QString &path : paths)
        names.append(QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"'));
    // The name that Qt's own widget dialog gives its input field; a native dialog has no such
    // child.
    auto *fileName = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(fileName);
    fileName->setText(names.join(QLatin1Char(' ')));
    // Invoked by name because accept() is protected in QFileDialog.
    QMetaObject::invokeMethod(dialog, "accept");
}

// Follows both ways to add files through a dialog: the start screen's button, which also starts
// playing the first file chosen, and the drawer's button, which leaves playback alone.
void TestMainWindow::openDialogAppendsAndPlaysFirstChosen()
{
    const QString a = shortClip(QStringLiteral("A"));
    const QString b = shortClip(QStringLiteral("B"));
    const QString c = shortClip(QStringLiteral("C"));
    m_document.evaluate(QStringLiteral("player.appendMedia(%1)").arg(jsString(QUrl::fromLocalFile(TestMedia::clip()).toString())));
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.playlist.length")).toInt(), 1);

    // The drop button opens "Open audio or video file(s)" in the home folder.
    clickItem(m_document.item(QStringLiteral("mediaPlayerDropAreaButton")));
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaFinder.visible")).toBool());
    // Assigned inside the check that follows, so each retry looks for the dialog again; the extra
    // parentheses there mark the assignment as intended.
    QFileDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownFileDialog()));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Open audio or video file(s)"));
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFiles);
    // The widget dialog that stands in for a platform dialog here ignores the
    // starting folder (it is created after the folder was set), so only the
    // document's side is checked.
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaFinder.shortcuts.home")).toString(),
             QUrl::fromLocalFile(QDir::homePath()).toString());
    chooseFiles(dialog, {a, b});

    // Both appended after the existing entry, the first of them played.
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.playlist.length")).toInt(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.source")).toString(), a, 20000);

    // "Add ... to playlist" appends without touching playback.
    m_document.evaluate(QStringLiteral("mediaPlayerPlaylistDrawer.open()"));
    // Position 1 is the fully open drawer. Before that its buttons are still moving, and a click
    // aimed at one could miss.
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaPlayerPlaylistDrawer.position")).toReal() >= 1.0);
    QQuickItem *addButton = nullptr;
    for (QQuickItem *candidate : m_document.root()->findChildren<QQuickItem *>()) {
        if (candidate->inherits("QQuickButton") && candidate->isVisible()
            && m_document.evaluate(QStringLiteral("text"), candidate).toString()
                == QLatin1String("Add audio or video file to playlist..."))
            addButton = candidate;
    }
    QVERIFY(addButton);
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, m_document.centreOf(addButton));
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaFinder2.visible")).toBool());
    // The first dialog was closed by its choice, so the visible one belongs to the second finder;
    // the title compared next confirms it.
    QTRY_VERIFY((dialog = shownFileDialog()));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Add audio or video file(s) to playlist"));
    chooseFiles(dialog, {c});
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.playlist.length")).toInt(), 4);
    // A second in which a switch to the added clip would show, before the source is compared with
    // the one from the first dialog.
    QTest::qWait(1000);
    QCOMPARE(m_document.evaluate(QStringLiteral("player.source")).toString(), a);
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.playlist[3]")).toString(), QStringLiteral("Clip C"));
}

// Drags the slider over most of the clip and compares three records of it: the values at each
// movement, the seeks that the tool bar asked for, and the time the player ends up at.
void TestMainWindow::seekSliderThrottlesSeeks()
{
    playLongClip();
    // Paused, so that the media's time changes through seeks alone and the value at the end can be
    // compared.
    clickItem(m_document.item(QStringLiteral("mediaPlayerPlayPauseButton")));
    QTRY_VERIFY(!m_document.evaluate(QStringLiteral("player.playing")).toBool());
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("mediaPlayerSeekSlider.enabled")).toBool());

    // The seeks the tool bar asks for, and the window's answer to them.
    QObject *toolBar = m_document.object(QStringLiteral("mediaPlayerToolBar"));
    QObject *seekBar = m_document.object(QStringLiteral("mediaPlayerSeekBar"));
    QQuickItem *slider = m_document.item(QStringLiteral("mediaPlayerSeekSlider"));
    QVERIFY(toolBar && seekBar && slider);
    // The signal is declared in QML, so it is connected by its text signature; isValid() fails if
    // the tool bar has no signal of that form.
    QSignalSpy seeks(toolBar, SIGNAL(seekRequested(double)));
    QVERIFY(seeks.isValid());
    MoveRecorder moves;
    QVERIFY(connect(slider, SIGNAL(moved()), &moves, SLOT(moved())));

    // Drag across most of the media within about half a second.
    const qreal duration = m_document.evaluate(QStringLiteral("player.duration")).toReal();
    QVERIFY(duration > 60000);
    const QPointF origin = slider->mapToScene(QPointF(0, slider->height() / 2));
    const qreal width = slider->width();
    QQuickWindow *window = m_document.window();
    QElapsedTimer dragging;
    dragging.start();
    // The press is at a tenth of the width, and each of the 20 steps adds four hundredths: 0.1 +
    // 20 * 0.04 = 0.9, where the button is released. At 25 ms a step this takes about 500 ms.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, (origin + QPointF(width * 0.1, 0)).toPoint());
    for (int step = 1; step <= 20; ++step) {
        QTest::qWait(25);
        QTest::mouseMove(window, (origin + QPointF(width * (0.1 + 0.04 * step), 0)).toPoint());
    }
    const QPoint release = (origin + QPointF(width * 0.9, 0)).toPoint();
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, release);

    // One seek per window at most, the last to where the drag ended. (Read
    // when it moved: a seek made during the drag may move the slider to the
    // media's time before the next one is made.)
    QTRY_VERIFY(!seekBar->property("seekPending").toBool());
    // Fewer than the 20 movements may arrive, since a busy window can merge them, but with a
    // handful the comparison with the number of seeks would show little.
    QVERIFY2(moves.values.size() >= 10, QByteArray::number(moves.values.size()).constData());
    const qreal released = moves.values.constLast();
    // However slowly a loaded machine drags: at most one seek per 100 ms.
    const qint64 dragged = dragging.elapsed();
    // Counts against the time that the drag really took, including the wait for the last seek: 550
    // ms allow 550 / 100 + 1 = 6 seeks. There must be at least one, and no more than there were
    // movements.
    QVERIFY2(seeks.count() >= 1 && seeks.count() <= moves.values.size() && seeks.count() <= dragged / 100 + 1,
             qPrintable(QStringLiteral("%1 seeks in %2 ms").arg(seeks.count()).arg(dragged)));
    // The seek held back last must carry the value the slider had at its last movement, so slowing
    // the seeks down does not lose where the drag ended.
    QCOMPARE(seeks.constLast().at(0).toReal(), released);
    // Well below the 0.9 of the width at which the button was released, which leaves room for the
    // width of the handle. For a clip of 120000 ms it means beyond 96000.
    QVERIFY(released > duration * 0.8);
    QVERIFY(timeNear(released, 2000));

    // The drag left the slider following the media's time.
    m_document.evaluate(QStringLiteral("player.time = 10000"));
    QTRY_VERIFY(qAbs(slider->property("value").toReal() - 10000) < 2000);
}

// The rows sit on both sides of each step: below 25 the icon is "volume_mute", from 25 to 74
// "volume_down" and from 75 "volume_up". Muting overrides them with "volume_off" and a caption of
// 0%, whatever the volume behind it.
void TestMainWindow::muteIcon_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("muted");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("caption");
    QTest::newRow("0") << 0 << false << QStringLiteral("volume_mute") << QStringLiteral("0%");
    QTest::newRow("24") << 24 << false << QStringLiteral("volume_mute") << QStringLiteral("24%");
    QTest::newRow("25") << 25 << false << QStringLiteral("volume_down") << QStringLiteral("25%");
    QTest::newRow("74") << 74 << false << QStringLiteral("volume_down") << QStringLiteral("74%");
    QTest::newRow("75") << 75 << false << QStringLiteral("volume_up") << QStringLiteral("75%");
    QTest::newRow("100") << 100 << false << QStringLiteral("volume_up") << QStringLiteral("100%");
    QTest::newRow("muted at 80") << 80 << true << QStringLiteral("volume_off") << QStringLiteral("0%");
}

void TestMainWindow::muteIcon()
{
    QFETCH(int, volume);
    QFETCH(bool, muted);
    QFETCH(QString, icon);
    QFETCH(QString, caption);

    playLongClip();
    // The volume at the start is not fixed by the test, so the button is looked for under each
    // icon it can have while the sound is on. The pointer is kept, as the icon changes below.
    QQuickItem *muteButton = m_document.buttonWithIcon(QStringLiteral("volume_up"));
    if (!muteButton)
        muteButton = m_document.buttonWithIcon(QStringLiteral("volume_down"));
    if (!muteButton)
        muteButton = m_document.buttonWithIcon(QStringLiteral("volume_mute"));
    QVERIFY(muteButton);

    m_document.evaluate(QStringLiteral("player.volume = %1").arg(volume));
    // Confirmed before muting, so that the muted row really starts from 80.
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.volume")).toInt(), volume);
    if (muted) {
        clickItem(muteButton);
        QTRY_VERIFY(m_document.evaluate(QStringLiteral("player.muted")).toBool());
    }
    // The sound server may confirm an earlier state before the mute: both
    // follow the state it ends in.
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("icon.name"), muteButton).toString(), icon);
    // The tool tip names what a click would do next, not the present state.
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("ToolTip.text"), muteButton).toString(),
                 muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));

    // The volume slider sits next to the mute button, its caption above it.
    QQuickItem *volumeSlider = nullptr;
    for (QQuickItem *sibling : muteButton->parentItem()->childItems()) {
        if (sibling->inherits("QQuickSlider"))
            volumeSlider = sibling;
    }
    // The slider has no name here; it is found as the one slider among the button's siblings. A
    // layout that wraps either of them in another item would break this search.
    QVERIFY(volumeSlider);
    // The sound server confirms a new volume a little later; the engine's
    // report of it moves the slider.
    QTRY_COMPARE(volumeSlider->property("value").toInt(), muted ? 0 : volume);
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("children[0].children[1].text"), volumeSlider).toString(), caption);

    if (muted) {
        // Moving the volume unmutes.
        const QPointF origin = volumeSlider->mapToScene(QPointF(0, volumeSlider->height() / 2));
        QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier,
                          (origin + QPointF(volumeSlider->width() * 0.5, 0)).toPoint());
        // A click in the middle of the slider asks for about 50. Ten to either side are allowed,
        // as the handle's width shifts the value.
        QTRY_VERIFY(!m_document.evaluate(QStringLiteral("player.muted")).toBool());
        QTRY_VERIFY(qAbs(m_document.evaluate(QStringLiteral("player.volume")).toInt() - 50) <= 10);
    }
}

// Checks the link between the button and the player's mode in both directions. As numbers, the
// mode starts at 0, Repeat reads 1 and Sequential reads 2; the button is checked for Repeat alone.
void TestMainWindow::repeatButtonRoundTrip()
{
    QQuickItem *repeat = m_document.buttonWithIcon(QStringLiteral("cached"));
    QVERIFY(repeat);
    QCOMPARE(m_document.evaluate(QStringLiteral("player.playbackMode")).toInt(), 0);
    // "flat" is the opposite of "checked": the button is raised while repeating is on.
    QVERIFY(!repeat->property("checked").toBool());
    QVERIFY(repeat->property("flat").toBool());

    clickItem(repeat);
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.playbackMode")).toInt(), 1);
    QVERIFY(repeat->property("checked").toBool());
    QVERIFY(!repeat->property("flat").toBool());

    clickItem(repeat);
    // A second click returns to the mode of the start and does not move on to a third one.
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.playbackMode")).toInt(), 0);
    QVERIFY(!repeat->property("checked").toBool());

    // A mode set elsewhere shows on the button, and survives its handler.
    m_document.evaluate(QStringLiteral("player.playbackMode = MediaPlayer.Repeat"));
    QTRY_VERIFY(repeat->property("checked").toBool());
    QCOMPARE(m_document.evaluate(QStringLiteral("player.playbackMode")).toInt(), 1);
    m_document.evaluate(QStringLiteral("player.playbackMode = MediaPlayer.Loop"));
    QTRY_VERIFY(!repeat->property("checked").toBool());

    // Sequential reads as unchecked, and stays what it was set to, even
    // straight from Repeat (the button goes unchecked on its own).
    m_document.evaluate(QStringLiteral("player.playbackMode = MediaPlayer.Sequential"));
    QCOMPARE(m_document.evaluate(QStringLiteral("player.playbackMode")).toInt(), 2);
    QVERIFY(!repeat->property("checked").toBool());
    m_document.evaluate(QStringLiteral("player.playbackMode = MediaPlayer.Repeat"));
    // The button has to be seen checked before the next line, so that it really goes from checked
    // to unchecked while the mode changes to Sequential.
    QTRY_VERIFY(repeat->property("checked").toBool());
    m_document.evaluate(QStringLiteral("player.playbackMode = MediaPlayer.Sequential"));
    QVERIFY(!repeat->property("checked").toBool());
    QCOMPARE(m_document.evaluate(QStringLiteral("player.playbackMode")).toInt(), 2);
}

// Checks each button twice over, by where the time ends up and by the events logged, whose order
// has to match the order of the clicks.
void TestMainWindow::skipAndSeekButtonsSendEvents()
{
    playLongClip();
    clickItem(m_document.item(QStringLiteral("mediaPlayerPlayPauseButton")));
    QTRY_VERIFY(!m_document.evaluate(QStringLiteral("player.playing")).toBool());
    m_document.evaluate(QStringLiteral("player.time = 30000"));
    QVERIFY(timeNear(30000, 1000));
    // Cleared here so that the hits from loading, playing and pausing do not appear in the list
    // compared below.
    DocumentFixture::clearMessages();

    clickItem(m_document.buttonWithIcon(QStringLiteral("fast_forward")));
    // A jump is 10 seconds: 30000 goes to 40000, and two steps back lead to 20000. Each result is
    // waited for before the buttons after it are used.
    QVERIFY(timeNear(40000, 1000));
    clickItem(m_document.buttonWithIcon(QStringLiteral("fast_rewind")));
    clickItem(m_document.buttonWithIcon(QStringLiteral("fast_rewind")));
    QVERIFY(timeNear(20000, 1000));
    clickItem(m_document.buttonWithIcon(QStringLiteral("skip_next")));
    clickItem(m_document.buttonWithIcon(QStringLiteral("skip_previous")));

    // Events for a change of media are passed over, because how many there are depends on what
    // next and previous find to play.
    QStringList actions;
    for (const DocumentFixture::Hit &hit : DocumentFixture::hits()) {
        QCOMPARE(hit.value(QStringLiteral("ec")), QStringLiteral("player"));
        if (hit.value(QStringLiteral("ea")) == QLatin1String("play"))
            continue; // a media change from next or previous
        QCOMPARE(hit.value(QStringLiteral("el")), QStringLiteral("click"));
        actions.append(hit.value(QStringLiteral("ea")));
    }
    QCOMPARE(actions, (QStringList{QStringLiteral("ff"), QStringLiteral("rw"), QStringLiteral("rw"),
                                   QStringLiteral("next_file"), QStringLiteral("prev_file")}));

    // Held down, fast forward repeats, each repetition a jump and an event.
    m_document.evaluate(QStringLiteral("player.time = 0"));
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("player.time")).toReal() < 1000);
    DocumentFixture::clearMessages();
    QQuickItem *forward = m_document.buttonWithIcon(QStringLiteral("fast_forward"));
    QTest::mousePress(m_document.window(), Qt::LeftButton, Qt::NoModifier, m_document.centreOf(forward));
    // Long enough for the button to repeat at least once; the exact number depends on the machine,
    // so the checks work with the number that was counted.
    QTest::qWait(650);
    QTest::mouseRelease(m_document.window(), Qt::LeftButton, Qt::NoModifier, m_document.centreOf(forward));
    int forwards = 0;
    for (const DocumentFixture::Hit &hit : DocumentFixture::hits())
        forwards += hit.value(QStringLiteral("ea")) == QLatin1String("ff");
    QVERIFY2(forwards >= 2, QByteArray::number(forwards).constData());
    // One jump fewer than was counted is accepted, for a seek that did not take full effect: three
    // events require at least 20000 ms.
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("player.time")).toReal() >= (forwards - 1) * 10000.0);
}

// Reads the menus first without media and then with the long clip, since entries, marks and
// enabled states depend on it. Items are addressed by their index in the menu, and hidden items
// count too, so a new entry shifts the numbers used here.
void TestMainWindow::trackAndSettingsMenus()
{
    QObject *menu = m_document.object(QStringLiteral("mediaPlayerSubtitlesContextMenu"));
    QVERIFY(menu);
    // Reads the shown items; a closed menu's items read invisible, so the
    // audio-tracks sub-menu is opened (with its parent) for the reading.
    auto texts = [this](const QString &menuId) {
        // Only this menu sits inside another one, and it can be shown only together with its
        // parent. The pauses of 300 ms let the menus finish opening and closing.
        const bool subMenu = menuId == QLatin1String("mediaPlayerAudioTracksContextMenu");
        if (subMenu) {
            m_document.evaluate(QStringLiteral("mediaPlayerSettingsContextMenu.open();"
                                               " mediaPlayerAudioTracksContextMenu.open()"));
            QTest::qWait(300);
        }
        // Each shown item becomes "text|icon name", such as "Add subtitles...|add". A separator
        // has neither and gives a lone "|", and the conditional in the code below keeps items
        // without an icon property from raising an error.
        QStringList result;
        const int count = m_document.evaluate(menuId + QStringLiteral(".count")).toInt();
        for (int i = 0; i < count; ++i) {
            const QString item = QStringLiteral("%1.itemAt(%2)").arg(menuId).arg(i);
            // Items of a closed menu read invisible; a hidden placeholder has no height.
            if (!m_document.evaluate(item + QStringLiteral(".visible")).toBool())
                continue;
            result.append(m_document.evaluate(item + QStringLiteral(".text")).toString()
                          + QLatin1Char('|')
                          + m_document.evaluate(item + QStringLiteral(".icon ? ") + item
                                                + QStringLiteral(".icon.name : ''")).toString());
        }
        if (subMenu) {
            m_document.evaluate(QStringLiteral("mediaPlayerAudioTracksContextMenu.close();"
                                               " mediaPlayerSettingsContextMenu.close()"));
            QTest::qWait(300);
        }
        return result;
    };

    // Without media: the placeholders and disabled add items.
    m_document.evaluate(QStringLiteral("mediaPlayerSubtitlesContextMenu.open()"));
    QTRY_VERIFY(menu->property("visible").toBool());
    QCOMPARE(texts(QStringLiteral("mediaPlayerSubtitlesContextMenu")),
             (QStringList{QStringLiteral("No subtitles available|"), QStringLiteral("|"),
                          QStringLiteral("Add subtitles...|add")}));
    // Index 2 is the entry for adding, after the placeholder and the separator. Without media
    // there is nothing to add subtitles to.
    QVERIFY(!m_document.evaluate(QStringLiteral("mediaPlayerSubtitlesContextMenu.itemAt(2).enabled")).toBool());
    m_document.evaluate(QStringLiteral("mediaPlayerSubtitlesContextMenu.close()"));
    QTRY_VERIFY(!menu->property("visible").toBool());

    QCOMPARE(texts(QStringLiteral("mediaPlayerAudioTracksContextMenu")),
             (QStringList{QStringLiteral("No audio tracks available|"), QStringLiteral("|"),
                          QStringLiteral("Add audio track...|add")}));

    // With media: the audio tracks, the selected one marked.
    playLongClip();
    // The clip has a single audio stream, so a list of two or more holds another entry besides it.
    // The test needs two entries to move the mark from one to the other.
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("player.availableAudioTracks.length")).toInt() >= 2);
    // The engine settles on a track while it starts: the menu follows.
    const auto expectedMenu = [this] {
        // Built from the player's state at each retry, together with the reading of the menu, so a
        // track that changes during the start does not leave the comparison with an old
        // expectation.
        const QStringList tracks = m_document.evaluate(QStringLiteral("player.availableAudioTracks")).toStringList();
        const int selected = m_document.evaluate(QStringLiteral("player.audioTrack")).toInt();
        QStringList expected;
        for (int i = 0; i < tracks.size(); ++i) {
            expected.append(tracks.at(i) + (i == selected ? QStringLiteral("|radio_button_checked")
                                                          : QStringLiteral("|radio_button_unchecked")));
        }
        return expected << QStringLiteral("|") << QStringLiteral("Add audio track...|add");
    };
    QTRY_COMPARE(texts(QStringLiteral("mediaPlayerAudioTracksContextMenu")), expectedMenu());
    const int selected = m_document.evaluate(QStringLiteral("player.audioTrack")).toInt();

    // Choosing another track moves the mark.
    const int other = selected == 0 ? 1 : 0;
    const QString otherItem = QStringLiteral("mediaPlayerAudioTracksContextMenu.itemAt(%1)").arg(other);
    // Emits the item's signal directly; the menu is closed at this point, so there is nothing to
    // click on.
    m_document.evaluate(otherItem + QStringLiteral(".clicked()"));
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.audioTrack")).toInt(), other);
    QTRY_COMPARE(m_document.evaluate(otherItem + QStringLiteral(".icon.name")).toString(),
                 QStringLiteral("radio_button_checked"));

    // The settings menu: the audio-tracks, speed, video and deinterlacing
    // sub-menu entries (the chapters one is left out for media without
    // chapters), the A-B loop entry, the resume and always-on-top switches,
    // help, feedback and the version line.
    QObject *settingsMenu = m_document.object(QStringLiteral("mediaPlayerSettingsContextMenu"));
    QQuickItem *settingsButton = m_document.item(QStringLiteral("mediaPlayerSettingsButton"));
    clickItem(settingsButton);
    QTRY_VERIFY(settingsMenu->property("visible").toBool());
    // The entries for the picture depend on the video being known, which comes a little after
    // playback has started.
    QTRY_VERIFY(m_document.evaluate(QStringLiteral("player.video.hasVideo")).toBool());
    const auto entry = [this](int index, const char *property) {
        return m_document.evaluate(QStringLiteral("mediaPlayerSettingsContextMenu.itemAt(%1).%2")
                                       .arg(index)
                                       .arg(QLatin1String(property)));
    };
    const QStringList entries{QStringLiteral("Audio Tracks"), QStringLiteral("Playback speed"), QStringLiteral("Video"),
                              QStringLiteral("Chapters"), QStringLiteral("Set loop start"),
                              QStringLiteral("Deinterlacing"), QStringLiteral("Resume where I left off"),
                              QStringLiteral("Always on top")};
    for (int i = 0; i < entries.size(); ++i) {
        QCOMPARE(entry(i, "text").toString(), entries.at(i));
        // An entry that does not apply keeps its place in the menu with no height, so the entries
        // after "Chapters" keep their indices whether the media has chapters or not.
        QCOMPARE(entry(i, "height").toReal() > 0, entries.at(i) != QLatin1String("Chapters"));
    }
    // With a video playing a loop can be set, and in a fresh configuration resuming is on and
    // always-on-top is off.
    QVERIFY(entry(4, "enabled").toBool());
    QVERIFY(entry(6, "checked").toBool());
    QVERIFY(!entry(7, "checked").toBool());
    QCOMPARE(entry(9, "text").toString(), QStringLiteral("Help"));
    QCOMPARE(entry(10, "text").toString(), QStringLiteral("Send feedback"));
    // The version is spelled out here and again in the identity and update tests, so a new version
    // number has to be changed in all of them.
    QCOMPARE(entry(11, "text").toString(), QStringLiteral("Version <b>0.6.1</b>"));
    // The menu opens above its button, right edges aligned, overlapping the
    // button's top by 4 pixels; grown by its new entries, it still fits in
    // the window.
    const QRectF shown = m_document.evaluate(QStringLiteral(
        "(function(m) { var p = m.contentItem.mapToItem(null, 0, 0); "
        "return Qt.rect(p.x, p.y - m.topPadding, m.width, m.height) })(mediaPlayerSettingsContextMenu)")).toRectF();
    // With the button's top edge at 500 the menu's lower edge is expected at 504, give or take a
    // pixel for rounding.
    const QRectF button(settingsButton->mapToScene(QPointF(0, 0)), settingsButton->size());
    QVERIFY2(shown.top() >= 0 && qAbs(shown.bottom() - (button.top() + 4)) <= 1
                 && qAbs(shown.right() - button.right()) <= 1,
             qPrintable(QStringLiteral("%1 to %2 (right %3), the button at %4 (right %5)")
                            .arg(shown.top()).arg(shown.bottom()).arg(shown.right())
                            .arg(button.top()).arg(button.right())));

    // Help and feedback go to the help desk, in the browser.
    UrlRecorder browser;
    // From here on https addresses go to the recorder and no browser is started. The handler is
    // taken back before the recorder goes out of scope, as QDesktopServices would otherwise call
    // an object that is gone.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "openUrl");
    m_document.evaluate(QStringLiteral("mediaPlayerSettingsContextMenu.itemAt(9).clicked()"));
    m_document.evaluate(QStringLiteral("mediaPlayerSettingsContextMenu.itemAt(10).clicked()"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(browser.urls,
             (QList<QUrl>{QUrl(QStringLiteral(ORVELLA_HELPDESK_BASE_URL "/helpdesk/tickets/new?header=Help%20me")),
                          QUrl(QStringLiteral(ORVELLA_HELPDESK_BASE_URL "/helpdesk/tickets/new?header=My%20feedback"))}));
    m_document.evaluate(QStringLiteral("mediaPlayerSettingsContextMenu.close()"));
    QTRY_VERIFY(!settingsMenu->property("visible").toBool());
}

// Opens the drawer empty, fills it, removes the middle entry and plays the last one. Rows are
// asked for anew before each use, since the list creates and destroys them as the playlist
// changes.
void TestMainWindow::playlistDrawer()
{
    QObject *drawer = m_document.object(QStringLiteral("mediaPlayerPlaylistDrawer"));
    QQuickItem *view = m_document.item(QStringLiteral("mediaPlayerPlaylistView"));
    QVERIFY(drawer && view);

    // The tool bar's playlist button opens it; empty, it says so.
    clickItem(m_document.buttonWithIcon(QStringLiteral("format_list_bulleted")));
    QTRY_COMPARE(drawer->property("position").toReal(), 1.0);
    QQuickItem *emptyLabel = nullptr;
    // The label is a direct child of the view, not one of its rows, so it is found by its text
    // among the view's children.
    for (QQuickItem *child : view->childItems()) {
        if (child->property("text").toString() == QLatin1String("Playlist is empty"))
            emptyLabel = child;
    }
    QVERIFY(emptyLabel);
    QVERIFY(emptyLabel->isVisible());

    // Appended without playing, so the drawer shows three entries while the source is still empty.
    for (const char *name : {"A", "B", "C"}) {
        m_document.evaluate(QStringLiteral("player.appendMedia(%1)")
                                .arg(jsString(QUrl::fromLocalFile(shortClip(QLatin1String(name))).toString())));
    }
    QTRY_COMPARE(view->property("count").toInt(), 3);
    // Gone as the list lays its new rows out.
    QTRY_VERIFY(!emptyLabel->isVisible());

    auto row = [&](int index) {
        // Stays null for a row that the list has not laid out, which is why the first use of a row
        // waits for it.
        QQuickItem *entry = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
        return entry;
    };
    auto removeButtonOf = [](QQuickItem *entry) {
        // Gives the first round button of the row. The cast at the end only makes both returns of
        // the lambda the same type.
        const QList<QQuickItem *> items = entry->findChildren<QQuickItem *>();
        for (QQuickItem *item : items) {
            if (item->inherits("QQuickRoundButton"))
                return item;
        }
        return static_cast<QQuickItem *>(nullptr);
    };
    QTRY_VERIFY(row(2));
    auto labels = [&] {
        // Collects all label texts of the third row. The row counts from 1, so index 2 has to show
        // "3" beside its title.
        QStringList texts;
        for (QQuickItem *item : row(2)->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickLabel"))
                texts.append(item->property("text").toString());
        }
        return texts;
    };
    // The file's name stands in until the engine has read the media's title.
    QTRY_VERIFY2(labels().contains(QStringLiteral("3")) && labels().contains(QStringLiteral("Clip C")),
                 qPrintable(labels().join(QLatin1Char(','))));

    // The remove button shows only on the row under the pointer, and removes
    // that entry, the drawer staying open.
    QQuickItem *remove = removeButtonOf(row(1));
    QVERIFY(remove);
    QVERIFY(!remove->isVisible());
    pointerTo(m_document.centreOf(row(1)));
    QTRY_VERIFY(remove->isVisible());
    QVERIFY(!removeButtonOf(row(0))->isVisible());
    // The row goes with its entry, so the pointer to its button is not used after this click.
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, m_document.centreOf(remove));
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.playlist")).toStringList(),
                 (QStringList{QStringLiteral("Clip A"), QStringLiteral("Clip C")}));
    QVERIFY(drawer->property("visible").toBool());

    // Clicking a row plays that entry and closes the drawer: the second
    // row, once the list has laid out what is left.
    QTRY_VERIFY(row(1) && row(1)->property("title").toString() == QLatin1String("Clip C"));
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier,
                      m_document.centreOf(row(1)) - QPoint(100, 0));
    // The playlist has two entries by now, and the source proves that the click played the second
    // of them, clip C.
    QTRY_COMPARE_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.source")).toString(),
                              shortClip(QStringLiteral("C")), 20000);
    QTRY_VERIFY(!drawer->property("visible").toBool());
}

// Checks the identity written at the very first start and the events that go with it: the file's
// keys, the form of the id, the two times, and that both events carry the same id as the file.
void TestMainWindow::identityFirstRun()
{
    // init() loaded the document on an empty configuration folder.
    QTRY_VERIFY(QFile::exists(identityFile()));
    QSettings file(identityFile(), QSettings::IniFormat);
    // The player's remembered choices may have a section of their own.
    QVERIFY(file.childGroups().contains(QStringLiteral("User")));
    file.beginGroup(QStringLiteral("User"));
    // Exactly these three keys, in alphabetical order; one more in this section makes the
    // comparison fail.
    QCOMPARE(file.childKeys(), (QStringList{QStringLiteral("uuid"), QStringLiteral("uuid_created"),
                                            QStringLiteral("uuid_updated")}));
    const QString uuid = file.value(QStringLiteral("uuid")).toString();
    // The form of a random UUID in lower case without braces: the third group starts with 4, the
    // mark of that kind, and the fourth with 8, 9, a or b.
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                 .match(uuid).hasMatch(),
             qPrintable(uuid));
    bool ok = false;
    const qint64 created = file.value(QStringLiteral("uuid_created")).toString().toLongLong(&ok);
    QVERIFY(ok);
    // Stored as milliseconds since 1970 and written as text. Ten minutes either way are allowed
    // against the present time, enough for a slow start but not for seconds mistaken for
    // milliseconds.
    QVERIFY(qAbs(created - QDateTime::currentMSecsSinceEpoch()) < 600000);
    const qint64 updated = file.value(QStringLiteral("uuid_updated")).toString().toLongLong(&ok);
    QVERIFY(ok);
    // The second time may equal the first but not lie before it, and both belong to the same
    // start, so they are less than a second apart.
    QVERIFY(updated - created >= 0 && updated - created < 1000);

    const QList<DocumentFixture::Hit> hits = DocumentFixture::hits();
    // The two events of a first start, in this order and with no other beside them; this relies on
    // init() clearing the log before it loads the document.
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits.at(0).value(QStringLiteral("ea")), QStringLiteral("firstrun"));
    QCOMPARE(hits.at(1).value(QStringLiteral("ea")), QStringLiteral("session_start"));
    for (const DocumentFixture::Hit &hit : hits) {
        QCOMPARE(hit.value(QStringLiteral("ec")), QStringLiteral("behavior"));
        QCOMPARE(hit.value(QStringLiteral("el")), QStringLiteral("true"));
        QCOMPARE(hit.value(QStringLiteral("cid")), uuid);
        QCOMPARE(hit.value(QStringLiteral("an")), QStringLiteral("orvella_player"));
        QCOMPARE(hit.value(QStringLiteral("av")), QStringLiteral("0.6.1"));
    }
    // The analytics client inside the document works with the id from the file, so later events
    // carry it too.
    QCOMPARE(m_document.evaluate(QStringLiteral("ga.clientId")).toString(), uuid);
}

// Starts the player a second time on the same configuration and expects the id to be kept, a
// single event, and a file that has not changed by a byte.
void TestMainWindow::identityLaterStart()
{
    QTRY_VERIFY(QFile::exists(identityFile()));
    // Unloaded before the file is read, so what the document writes on its way out is already in
    // it.
    m_document.unload();
    QFile file(identityFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    const QString uuid = QSettings(identityFile(), QSettings::IniFormat).value(QStringLiteral("User/uuid")).toString();
    QVERIFY(!uuid.isEmpty());

    // Drops the events of the first start, which init() caused, so that only those of the second
    // are counted.
    DocumentFixture::clearMessages();
    QVERIFY(m_document.load());
    const QList<DocumentFixture::Hit> hits = DocumentFixture::hits();
    QCOMPARE(hits.size(), 1);
    QCOMPARE(hits.at(0).value(QStringLiteral("ea")), QStringLiteral("session_start"));
    QCOMPARE(hits.at(0).value(QStringLiteral("cid")), uuid);
    // Unloaded again before the comparison, so writes made at the end of the second run would be
    // noticed too.
    m_document.unload();

    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

// An identity file without a usable id has to be treated as none at all: a new id is made, the
// first-run event is sent again, and the old times are replaced.
void TestMainWindow::identityEmptyUuidIsFirstRun()
{
    QTRY_VERIFY(QFile::exists(identityFile()));
    m_document.unload();
    {
        // The inner block matters: the settings object writes the file when it is destroyed, which
        // has to happen before the document is loaded. The times of "1" serve as marks, to be
        // recognised below if they were left in place.
        QSettings file(identityFile(), QSettings::IniFormat);
        file.setValue(QStringLiteral("User/uuid"), QString());
        file.setValue(QStringLiteral("User/uuid_created"), QStringLiteral("1"));
        file.setValue(QStringLiteral("User/uuid_updated"), QStringLiteral("1"));
    }

    DocumentFixture::clearMessages();
    QVERIFY(m_document.load());
    const QList<DocumentFixture::Hit> hits = DocumentFixture::hits();
    QCOMPARE(hits.size(), 2);
    QCOMPARE(hits.at(0).value(QStringLiteral("ea")), QStringLiteral("firstrun"));
    QCOMPARE(hits.at(1).value(QStringLiteral("ea")), QStringLiteral("session_start"));
    const QString uuid = hits.at(0).value(QStringLiteral("cid"));
    // 32 hexadecimal digits and four hyphens.
    QCOMPARE(uuid.size(), 36);
    QCOMPARE(hits.at(1).value(QStringLiteral("cid")), uuid);
    m_document.unload();

    QSettings file(identityFile(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("User/uuid")).toString(), uuid);
    // The mark written above is gone, so the time of creation was renewed along with the id.
    QVERIFY(file.value(QStringLiteral("User/uuid_created")).toString() != QLatin1String("1"));
}

// Clip A is in the playlist but not playing, so the test can tell whether the first of the new
// files plays or the first of the whole list.
void TestMainWindow::openMediaAppendsAndPlaysTheFirst()
{
    auto url = [](const char *name) {
        return jsString(QUrl::fromLocalFile(shortClip(QLatin1String(name))).toString());
    };
    m_document.evaluate(QStringLiteral("player.appendMedia(%1)").arg(url("A")));
    // Both texts are filled in by one arg() call. With two calls in a row, a percent sign and
    // digits in the first URL could be taken for the place of the second.
    m_document.evaluate(QStringLiteral("root.openMedia([%1, %2])").arg(url("B"), url("C")));
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("player.playlist")).toStringList(),
                 (QStringList{QStringLiteral("Clip A"), QStringLiteral("Clip B"), QStringLiteral("Clip C")}));
    QTRY_COMPARE_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.source")).toString(),
                              shortClip(QStringLiteral("B")), 20000);
    // An empty list changes nothing.
    m_document.evaluate(QStringLiteral("root.openMedia([])"));
    // Gives an unwanted change time to appear before the count and the source are compared again.
    QTest::qWait(300);
    QCOMPARE(m_document.evaluate(QStringLiteral("player.playlist.length")).toInt(), 3);
    QCOMPARE(m_document.evaluate(QStringLiteral("player.source")).toString(), shortClip(QStringLiteral("B")));
}

// The two sizes show whether the time away from the event loop grows with the number of files;
// both are held to the same bound.
void TestMainWindow::openingManyFilesKeepsTheWindowResponsive_data()
{
    QTest::addColumn<int>("files");

    QTest::newRow("an album") << 200;
    QTest::newRow("a folder of songs") << 1000;
}

// Opens many files at once while a clip is playing and measures the longest time for which the GUI
// thread does not return to its event loop.
void TestMainWindow::openingManyFilesKeepsTheWindowResponsive()
{
    QFETCH(int, files);
    // Switching to the first new file stops what plays, which the engine
    // does on the calling thread (about a frame or two); waiting on the GUI
    // thread for each file's meta-data kept the window from its event loop
    // for a tenth of a second per file, seconds for an album. The bound lies
    // between the two, well below what desktops take for a hung window.
    const qint64 bound = 1000;

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList sources;
    QStringList titles;
    for (int index = 0; index < files; ++index) {
        const QString path = folder.filePath(QStringLiteral("song %1.ogg").arg(index));
        // Links to a single short tone, so even a thousand entries take hardly any space or time
        // to make. They all carry the title "Tone", which is what the wait at the end looks for.
        QVERIFY(QFile::link(TestMedia::tone(), path));
        sources.append(jsString(QUrl::fromLocalFile(path).toString()));
        titles.append(QStringLiteral("Tone"));
    }
    m_document.evaluate(QStringLiteral("player.muted = true"));
    // Something plays already: what the first start of playback costs once
    // (the sound server's stream, the first usage report) is not counted.
    m_document.evaluate(QStringLiteral("player.play(%1)").arg(jsString(TestMedia::clip())));
    QTRY_VERIFY_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.playing")).toBool(), 20000);
    // Half a second of progress shows that playback is really under way and not merely reported as
    // such.
    QTRY_VERIFY_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.time")).toLongLong() > 500, 20000);

    // How long the window stays away from its event loop: drawing nothing,
    // answering nothing.
    EventLoopWatch watch;
    // The watch starts first and the files are opened 20 ms later from a timer, so the call runs
    // inside the watched event loop and its whole duration counts as a gap.
    watch.start();
    // As a drop or a later start hands them over.
    QTimer::singleShot(20, this, [&] {
        m_document.evaluate(QStringLiteral("root.openMedia([%1])").arg(sources.join(QLatin1Char(','))));
    });
    // Past a screenful the entries are read one every 200 ms.
    QTRY_COMPARE_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.playlist")).toStringList().mid(1), titles,
                              120000 + 2 * 200 * files);
    // The first of the new files has to be playing at the end; the watch runs until then, so the
    // switch to it is measured too.
    QTRY_VERIFY_WITH_TIMEOUT(m_document.evaluate(QStringLiteral("player.playing")).toBool(), 20000);
    watch.stop();

    // Both figures are logged, but the bound is applied to the first one alone, so time spent
    // waiting for a processor on a loaded machine does not fail the test.
    qInfo("%d files: the window was away from its event loop for at most %lld ms (%lld ms with waits for a"
          " processor)",
          files, watch.worstGap(), watch.worstWallGap());
    QVERIFY2(watch.worstGap() < bound, QByteArray::number(watch.worstGap()).constData());
}

// Calls the notice directly with made-up names, none of which has to exist, and checks its text,
// its place in the window and the two ways in which it goes.
void TestMainWindow::playbackNotice()
{
    QQuickItem *notice = m_document.item(QStringLiteral("mediaPlayerPlaybackNotice"));
    QVERIFY(notice);
    QVERIFY(!notice->isVisible());
    auto show = [this](const QString &source) {
        m_document.evaluate(QStringLiteral("mediaPlayerPlaybackNotice.show(%1)").arg(jsString(source)));
    };
    auto text = [this] {
        return m_document.evaluate(QStringLiteral("mediaPlayerPlaybackNotice.text")).toString();
    };

    // Named by its file name, whether it came as a path or a file URL; shown
    // as text, markup and all.
    show(QStringLiteral("/media/films/<b>broken.mp4"));
    // Visible as soon as it is asked for, without a wait. The unclosed tag in the name has to stay
    // readable, which the check for plain text below makes sure of.
    QVERIFY(notice->isVisible());
    QCOMPARE(text(), QStringLiteral("Cannot play <b>broken.mp4"));
    QQuickItem *label = nullptr;
    for (QQuickItem *item : notice->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickLabel"))
            label = item;
    }
    QVERIFY(label);
    QCOMPARE(label->property("textFormat").toInt(), int(Qt::PlainText));

    // Failures in a row gather in the one notice, each name once, the list cut
    // short after three.
    show(QUrl::fromLocalFile(QStringLiteral("/media/films/clip 2 \u00fc #1.mkv")).toString());
    show(QStringLiteral("C:\\Videos\\three.avi"));
    show(QStringLiteral("/media/films/<b>broken.mp4"));
    // The first name came twice and appears once, in its first place. The URL is decoded back to
    // its name, and the Windows path is cut at its backslashes.
    QCOMPARE(text(), QStringLiteral("Cannot play <b>broken.mp4, clip 2 \u00fc #1.mkv, three.avi"));
    show(QStringLiteral("/tmp/four.ogg"));
    show(QStringLiteral("/tmp/x.mp4/"));
    // Five different names by now: three are listed and "2 more" stands for "four.ogg" and
    // "x.mp4". The last path ends in a slash and still counts by its name.
    QCOMPARE(text(), QStringLiteral("Cannot play <b>broken.mp4, clip 2 \u00fc #1.mkv, three.avi and 2 more"));
    int noticeCount = 0;
    for (QObject *object : m_document.root()->findChildren<QObject *>()) {
        // The class name of an object made from a QML file starts with the file's name and has a
        // generated ending, so only the beginning is compared.
        if (QByteArray(object->metaObject()->className()).startsWith("PlaybackNotice"))
            ++noticeCount;
    }
    QCOMPARE(noticeCount, 1);

    // It lies within the window, above the tool bar.
    const QRectF area = notice->mapRectToScene(QRectF(0, 0, notice->width(), notice->height()));
    // Measured in scene coordinates: the notice has to lie wholly inside the window and end at or
    // above the upper edge of the tool bar.
    QVERIFY(QRectF(0, 0, m_document.window()->width(), m_document.window()->height()).contains(area));
    QQuickItem *toolBar = m_document.item(QStringLiteral("mediaPlayerToolBar"));
    QVERIFY(area.bottom() <= toolBar->mapToScene(QPointF(0, 0)).y());

    // Its close button dismisses it; the next failure starts a new list.
    QQuickItem *close = nullptr;
    for (QQuickItem *item : notice->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickAbstractButton"))
            close = item;
    }
    QVERIFY(close);
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, m_document.centreOf(close));
    QTRY_VERIFY(!notice->isVisible());
    // This name was among those counted in the old list. That it now stands alone shows that
    // dismissing the notice empties the list as well.
    show(QStringLiteral("/tmp/four.ogg"));
    QCOMPARE(text(), QStringLiteral("Cannot play four.ogg"));

    // And it goes by itself.
    m_document.evaluate(QStringLiteral("mediaPlayerPlaybackNotice.timeout = 200; mediaPlayerPlaybackNotice.show('/tmp/five.ogg')"));
    // With the timeout cut to 200 ms the notice goes without a click, which the default time would
    // make slow to test.
    QTRY_VERIFY(!notice->isVisible());
}

// Follows a real failure from the media item through to the notice, first with a missing file and
// then with a folder that holds nothing to play.
void TestMainWindow::playbackNoticeOnUnplayableSource()
{
    if (!itemReportsUnplayableSources())
        QSKIP("needs the media item that reports unplayable sources");
    QQuickItem *notice = m_document.item(QStringLiteral("mediaPlayerPlaybackNotice"));
    QVERIFY(notice);
    const QString missing = QDir::temp().filePath(QStringLiteral("orvella no such clip.mp4"));
    // The name lies in the shared temporary folder, so the test makes sure that nobody has left
    // such a file there.
    QVERIFY(!QFile::exists(missing));

    m_document.evaluate(QStringLiteral("player.play(%1)").arg(jsString(missing)));
    QTRY_VERIFY(notice->isVisible());
    QCOMPARE(m_document.evaluate(QStringLiteral("mediaPlayerPlaybackNotice.text")).toString(),
             QStringLiteral("Cannot play orvella no such clip.mp4"));
    // Nothing else happens.
    QCOMPARE(m_document.evaluate(QStringLiteral("player.playlist.length")).toInt(), 0);
    QCOMPARE(m_document.evaluate(QStringLiteral("player.source")).toString(), QString());

    // A file URL of a folder with nothing to play in it, as a drop delivers
    // it.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile notes(folder.filePath(QStringLiteral("notes.txt")));
    // Opening the file for writing creates it, so the folder holds one file that is not media and
    // is not simply empty.
    QVERIFY(notes.open(QIODevice::WriteOnly));
    m_document.evaluate(QStringLiteral("root.openMedia([%1])")
                            .arg(jsString(QUrl::fromLocalFile(folder.path()).toString())));
    // The notice from the missing file is still showing, so the folder's name is added to it and
    // does not start a new list.
    QTRY_COMPARE(m_document.evaluate(QStringLiteral("mediaPlayerPlaybackNotice.text")).toString(),
                 QStringLiteral("Cannot play orvella no such clip.mp4, %1").arg(QDir(folder.path()).dirName()));
    QCOMPARE(m_document.evaluate(QStringLiteral("player.playlist.length")).toInt(), 0);
}

// Emits the updater's signals by hand, without a server, and follows the prompt through showing,
// progress and closing. The number of cancellations runs through the whole test: each time the
// prompt is hidden adds one, whatever hid it.
void TestMainWindow::updatePrompt()
{
    QObject *updater = m_document.object(QStringLiteral("updater"));
    QObject *popup = m_document.object(QStringLiteral("updaterPopup"));
    QObject *progress = m_document.object(QStringLiteral("updaterProgressBar"));
    QVERIFY(updater && popup && progress);
    QVERIFY(!popup->property("visible").toBool());
    // Connected before the prompt is first shown, so the counts from 1 to 5 below cover every
    // hiding.
    QSignalSpy cancels(updater, SIGNAL(cancelUpdate()));

    QVERIFY(QMetaObject::invokeMethod(updater, "updateAvailable", Q_ARG(QString, QStringLiteral("0.6.1")),
                                      Q_ARG(QString, QStringLiteral("0.7.0"))));
    QTRY_VERIFY(popup->property("visible").toBool());
    // The parts of the prompt have no names and are reached by their position: the heading at 0,
    // the text at 1 and the row of buttons at 5. Another item placed in between would shift these
    // paths.
    const QString column = QStringLiteral("updaterPopup.contentItem.children[0]");
    QCOMPARE(m_document.evaluate(column + QStringLiteral(".children[0].text")).toString(),
             QStringLiteral("A new version of application is available!"));
    QCOMPARE(m_document.evaluate(column + QStringLiteral(".children[1].text")).toString(),
             QStringLiteral("Version <b>0.7.0</b> is now available - you have <b>0.6.1</b>.<br>"
                            "Would you like to download it now?"));
    const QString download = column + QStringLiteral(".children[5].children[1]");
    QCOMPARE(m_document.evaluate(download + QStringLiteral(".text")).toString(),
             QStringLiteral("Download and Install Update"));
    QCOMPARE(m_document.evaluate(column + QStringLiteral(".children[5].children[0].text")).toString(),
             QStringLiteral("Remind Me Later"));
    QVERIFY(m_document.evaluate(download + QStringLiteral(".enabled")).toBool());

    // Progress: value first, then the maximum; the button stays enabled until
    // the bar moves above 0.
    QMetaObject::invokeMethod(updater, "updateDownloadProgress", Q_ARG(qlonglong, 0), Q_ARG(qlonglong, 4000));
    // The total becomes the end of the bar while its value is still 0, and at 0 the button stays
    // enabled; 1000 of 4000 disables it.
    QCOMPARE(progress->property("to").toReal(), 4000.0);
    QVERIFY(m_document.evaluate(download + QStringLiteral(".enabled")).toBool());
    QMetaObject::invokeMethod(updater, "updateDownloadProgress", Q_ARG(qlonglong, 1000), Q_ARG(qlonglong, 4000));
    QCOMPARE(progress->property("value").toReal(), 1000.0);
    QVERIFY(!m_document.evaluate(download + QStringLiteral(".enabled")).toBool());
    // A size the server does not announce: the bar only shows that bytes
    // arrive, and the button stays disabled.
    QMetaObject::invokeMethod(updater, "updateDownloadProgress", Q_ARG(qlonglong, 2000), Q_ARG(qlonglong, -1));
    // A total of -1 stands for an unknown size. The end of the bar must still be above 0, so that
    // -1 is not taken over as its range. A total of 0 below is treated in the same way.
    QVERIFY(progress->property("indeterminate").toBool());
    QVERIFY(progress->property("to").toReal() > 0);
    QVERIFY(!m_document.evaluate(download + QStringLiteral(".enabled")).toBool());
    QMetaObject::invokeMethod(updater, "updateDownloadProgress", Q_ARG(qlonglong, 0), Q_ARG(qlonglong, 0));
    QVERIFY(progress->property("indeterminate").toBool());

    // Hiding (Escape) resets the bar and cancels, download or not.
    QTest::keyClick(m_document.window(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->property("visible").toBool());
    // Reset to the state before any download: value 0, end 100, not indeterminate, the button
    // enabled. Without this the next prompt would open with the progress of the last one.
    QCOMPARE(cancels.count(), 1);
    QCOMPARE(progress->property("value").toReal(), 0.0);
    QCOMPARE(progress->property("to").toReal(), 100.0);
    QVERIFY(!progress->property("indeterminate").toBool());
    QVERIFY(m_document.evaluate(download + QStringLiteral(".enabled")).toBool());

    // The download button turns disabled on its click, and a first report
    // without size or bytes does not enable it.
    QMetaObject::invokeMethod(updater, "updateAvailable", Q_ARG(QString, QStringLiteral("0.6.1")),
                              Q_ARG(QString, QStringLiteral("0.7.0")));
    QTRY_VERIFY(popup->property("visible").toBool());
    m_document.evaluate(download + QStringLiteral(".clicked()"));
    // Disabled by the click itself, before any progress is known. The report of 0 bytes of an
    // unknown size that follows must not undo that.
    QVERIFY(!m_document.evaluate(download + QStringLiteral(".enabled")).toBool());
    QMetaObject::invokeMethod(updater, "updateDownloadProgress", Q_ARG(qlonglong, 0), Q_ARG(qlonglong, -1));
    QVERIFY(!m_document.evaluate(download + QStringLiteral(".enabled")).toBool());
    QTest::keyClick(m_document.window(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->property("visible").toBool());
    QVERIFY(m_document.evaluate(download + QStringLiteral(".enabled")).toBool());
    QCOMPARE(cancels.count(), 2);

    // Versions are shown as text: markup in them is not rendered.
    QMetaObject::invokeMethod(updater, "updateAvailable", Q_ARG(QString, QStringLiteral("0.6.1")),
                              Q_ARG(QString, QStringLiteral("0.7.0<i>&amp;</i>")));
    QTRY_VERIFY(popup->property("visible").toBool());
    // The version's markup is escaped once: "<i>" becomes "&lt;i&gt;", and "&amp;" becomes
    // "&amp;amp;". The bold tags and the line break belong to the prompt's own text and stay as
    // they are.
    QCOMPARE(m_document.evaluate(column + QStringLiteral(".children[1].text")).toString(),
             QStringLiteral("Version <b>0.7.0&lt;i&gt;&amp;amp;&lt;/i&gt;</b> is now available - you have "
                            "<b>0.6.1</b>.<br>Would you like to download it now?"));
    QTest::keyClick(m_document.window(), Qt::Key_Escape);
    QTRY_VERIFY(!popup->property("visible").toBool());
    QCOMPARE(cancels.count(), 3);

    // "Remind Me Later" closes it too; a failed update closes it.
    QMetaObject::invokeMethod(updater, "updateAvailable", Q_ARG(QString, QStringLiteral("0.6.1")),
                              Q_ARG(QString, QStringLiteral("0.7.0")));
    QTRY_VERIFY(popup->property("visible").toBool());
    m_document.evaluate(column + QStringLiteral(".children[5].children[0].clicked()"));
    QTRY_VERIFY(!popup->property("visible").toBool());
    QCOMPARE(cancels.count(), 4);

    QMetaObject::invokeMethod(updater, "updateAvailable", Q_ARG(QString, QStringLiteral("0.6.1")),
                              Q_ARG(QString, QStringLiteral("0.7.0")));
    QTRY_VERIFY(popup->property("visible").toBool());
    QMetaObject::invokeMethod(updater, "updateFailed");
    QTRY_VERIFY(!popup->property("visible").toBool());
    // A failure hides the prompt, and hiding cancels, so this way out is counted like the four
    // before it.
    QCOMPARE(cancels.count(), 5);
}

// The columns say whether a prompt is expected, whether the server announces the installer's size,
// and whether the manifest carries a checksum. In each offered row the prompt shows plain 0.7.0,
// so the leading "v" and the text after the number are dropped.
void TestMainWindow::updateFromUpdateHost_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<bool>("sizeKnown");
    QTest::addColumn<bool>("withChecksum");
    QTest::newRow("newer") << QByteArray("v0.7.0") << true << true << true;
    QTest::newRow("same") << QByteArray("0.6.1") << false << true << true;
    // Offered as the number that was compared; the rest is not shown.
    QTest::newRow("markup in the version") << QByteArray("0.7.0<b>9.9.9</b>") << true << true << true;
    QTest::newRow("size unknown") << QByteArray("0.7.0") << true << false << true;
    QTest::newRow("no checksum") << QByteArray("0.7.0") << true << true << false;
}

// Runs a whole update against a local HTTPS server: manifest, prompt, download and the refusal of
// what was downloaded.
void TestMainWindow::updateFromUpdateHost()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, offered);
    QFETCH(bool, sizeKnown);
    QFETCH(bool, withChecksum);
    // The document from init() was created with the closed port as its update address. It has to
    // be loaded again once the server is running.
    m_document.unload();

    QTemporaryDir directory;
    QSslCertificate certificate;
    QSslKey key;
    QVERIFY(HttpServer::makeCertificate(directory.path(), &certificate, &key));
    // The certificate is made for this test, so the client has to be told to accept it before the
    // first connection.
    HttpServer::trust(certificate);
    HttpServer host;
    host.setTls(certificate, key);
    const QByteArray installer(512 * 1024, 'x');
    // The handler captures the test's local variables by reference; they live until the test
    // returns, as the server itself does. It tells the two requests apart by path, and everything
    // but the manifest gets the installer.
    host.setHandler([&](const HttpRequest &request, QTcpSocket *socket) {
        if (request.path == "/version.txt") {
            // The checksum is not the installer's: nothing may be started.
            QByteArray manifest = "{\"v1\": {\"version\": \"" + version + "\", \"url\": \""
                + host.url(QStringLiteral("/setup.exe")).toEncoded() + "\"";
            if (withChecksum)
                manifest += ", \"checksum\": \""
                    + QCryptographicHash::hash("other", QCryptographicHash::Sha256).toHex() + "\"";
            // The first brace closes "v1" and the second the whole object, after the optional
            // checksum has been added.
            manifest += "}}";
            HttpServer::respond(socket, manifest, "application/json");
        } else if (sizeKnown) {
            HttpServer::respond(socket, installer);
        } else {
            // No size: the body ends with the connection, in two parts.
            const int half = installer.size() / 2;
            // A length of -1 leaves the size out of the head. The first 262144 bytes go out at
            // once and the rest 300 ms later, so the prompt has time to show progress without a
            // total.
            socket->write(HttpServer::responseHead(-1) + installer.left(half));
            const QByteArray rest = installer.mid(half);
            QTimer::singleShot(300, socket, [socket, rest] {
                socket->write(rest);
                socket->disconnectFromHost();
            });
        }
    });
    QVERIFY(host.start());
    // The address is swapped for the length of the load and put back before its result is checked:
    // a failed QVERIFY returns at once and would leave this server's address to the tests that
    // follow.
    TestUpdater::manifestUrl() = host.url(QStringLiteral("/version.txt"));
    const bool loaded = m_document.load();
    TestUpdater::manifestUrl() = QUrl(QStringLiteral("https://127.0.0.1:1/version.txt"));
    QVERIFY(loaded);

    // The window asks at once, once its prompt is there to answer.
    QTRY_COMPARE(host.requests().size(), 1);
    QCOMPARE(host.requests().constFirst().path, QByteArray("/version.txt"));
    QTRY_VERIFY(m_document.controlsReady());
    QObject *popup = m_document.object(QStringLiteral("updaterPopup"));
    // For a version that is not newer there is nothing to wait for, so the test gives a prompt one
    // second to appear by mistake and ends there.
    if (!offered) {
        QTest::qWait(1000);
        QVERIFY(!popup->property("visible").toBool());
        return;
    }
    QTRY_VERIFY(popup->property("visible").toBool());
    const QString column = QStringLiteral("updaterPopup.contentItem.children[0]");
    QCOMPARE(m_document.evaluate(column + QStringLiteral(".children[1].text")).toString(),
             QStringLiteral("Version <b>0.7.0</b> is now available - you have <b>0.6.1</b>.<br>"
                            "Would you like to download it now?"));

    // Download: the bar moves, the prompt closes when the transfer ends and
    // the refused installer leaves the player running.
    QObject *progress = m_document.object(QStringLiteral("updaterProgressBar"));
    // The spies are set up before the click, so none of the changes during the transfer is missed.
    QSignalSpy values(progress, SIGNAL(valueChanged()));
    QSignalSpy indeterminate(progress, SIGNAL(indeterminateChanged()));
    QSignalSpy failed(m_document.object(QStringLiteral("updater")), SIGNAL(updateFailed()));
    auto *download = m_document.evaluate(column + QStringLiteral(".children[5].children[1]")).value<QQuickItem *>();
    QVERIFY(download);
    // Once clicked, the button stays disabled for as long as the prompt shows.
    bool enabledDuringTransfer = false;
    bool clicked = false;
    // Watches for the button being enabled again while the prompt is still visible. The reset
    // after the prompt has gone enables it too, which the test for visibility leaves out of
    // account.
    QMetaObject::Connection watch = connect(download, &QQuickItem::enabledChanged, this, [&] {
        if (clicked && download->isEnabled() && popup->property("visible").toBool())
            enabledDuringTransfer = true;
    });
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, m_document.centreOf(download));
    clicked = true;
    QTRY_VERIFY(!popup->property("visible").toBool());
    // The lambda refers to local variables of this test while the button outlives it, so the
    // connection ends here.
    disconnect(watch);
    QVERIFY(!enabledDuringTransfer);
    // At least one change of the bar's value shows that progress reached the prompt.
    QVERIFY(!values.isEmpty());
    // Shown while the size was unknown, reset when the prompt went.
    QCOMPARE(indeterminate.count(), sizeKnown ? 0 : 2);
    // Refused, whatever the reason, and said so.
    QTRY_VERIFY(DocumentFixture::messages().contains(QStringLiteral("[SU]: Can't run installer.")));
    // Exactly one failure is reported, and the two requests below, manifest and installer, show
    // that nothing was tried a second time.
    QCOMPARE(failed.count(), 1);
    QCOMPARE(host.requests().size(), 2);
    QCOMPARE(host.requests().at(1).path, QByteArray("/setup.exe"));
    QCOMPARE(progress->property("value").toReal(), 0.0);
    QVERIFY(m_document.window()->isVisible());
}

int main(int argc, char *argv[])
{
    // Decided before anything else: the arguments of a probe are meant for the document, and Qt
    // Test would try to read them as its own options.
    if (qEnvironmentVariableIsSet(probeVariable))
        return runProbe(argc, argv);

    // Declared before the application and the tests, so the folder is removed after they are gone.
    // HOME is set before the application exists, so nothing reads the real home folder first.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", QFile::encodeName(home.path()));
    Orvella::ApplicationDelegate::initializeAttributes();

    // The document reads the application's arguments as the command line:
    // keep the test's own arguments out of its sight.
    int applicationArgc = 1;
    // QApplication keeps a reference to the count, so it is passed a variable that lives as long
    // as the application and not a temporary.
    QApplication application(applicationArgc, argv);
    DocumentFixture::initializeApplication();
    registerModules();

    TestMainWindow test(home.path());
    // Qt Test gets the full arguments, so options such as the name of a single test still work,
    // and its result becomes the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mainwindow.moc"
