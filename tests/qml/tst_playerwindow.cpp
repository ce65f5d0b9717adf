#include "processguard.h"
#include "smalldisk.h"
#include "testmedia.h"

#include <mediaplayer.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QColor>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>
#include <QtTest/QtTest>

#include <algorithm>
#include <csignal>
#include <sys/types.h>

namespace {

// Long enough that the playlist's loop never restarts during a test.
QString clip()
{
    return TestMedia::ensure(QStringLiteral("window-e2e-clip.mp4"),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=320x240:rate=25:duration=60"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:duration=60"),
                              QStringLiteral("-c:v"), QStringLiteral("libx264"),
                              QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                              QStringLiteral("-c:a"), QStringLiteral("aac"),
                              QStringLiteral("-shortest"),
                              QStringLiteral("-metadata"), QStringLiteral("title=Window Clip")});
}

// Short clips told apart by their titles, long enough not to end mid-test.
QString namedClip(const QString &name)
{
    return TestMedia::ensure(QStringLiteral("window-e2e-clip-%1.mp4").arg(name.toLower()),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=160x120:rate=15:duration=60"),
                              QStringLiteral("-c:v"), QStringLiteral("libx264"),
                              QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                              QStringLiteral("-metadata"), QStringLiteral("title=Clip %1").arg(name)});
}

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

// Until the media item reports what it cannot play, it also takes plain paths
// in its playlist for locations and keeps missing files: the launch forms
// that rely on that wait for it.
bool itemReportsUnplayableSources()
{
    return Korvo::MediaPlayer::staticMetaObject.indexOfSignal("unableToPlay(QString)") >= 0;
}

} // namespace

// The built player in a real window, watched and driven from outside the
// process the way a user would: screenshots and synthetic pointer input.
class TestPlayerWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void noMediaScreen();
    void playingClip();
    void launchForms_data();
    void launchForms();
    void lastPlaylistBack();
    void lastPlaylistKeptThroughUnreadableSettings_data();
    void lastPlaylistKeptThroughUnreadableSettings();
    void endsCleanlyOnSignal_data();
    void endsCleanlyOnSignal();

private:
    // Standard output so far.
    QByteArray output();
    // Titles of the "play" usage events so far, in order: what the window
    // saw start playing.
    QStringList playedTitles();
    bool waitForPlayedCount(int count, int timeout = 30000);
    // Starts the player and waits until its window has been drawn.
    bool start(const QStringList &arguments);
    // The player's window of 1024 by 640, and where it is.
    bool findWindow();
    QString run(const QString &program, const QStringList &arguments);
    QImage grab();
    void pointerTo(int x, int y);
    void clickAt(int x, int y);
    // Moves the pointer over the picture until the tool bar shows, so that
    // a click on it lands on a button.
    bool revealToolBar();
    // Waits until the picture in `area` has stopped changing, and returns
    // it; a null image if it never does.
    QImage settledPicture(const QRect &area);

    // Count of pixels in `area` of `image` that satisfy `test`.
    template<typename Test>
    static int countPixels(const QImage &image, const QRect &area, Test test);
    static bool bright(QRgb pixel) { return qGray(pixel) > 160; }
    static int countBright(const QImage &image, const QRect &area)
    {
        return countPixels(image, area, bright);
    }

    QTemporaryDir m_home;
    QTemporaryDir m_temporary;
    // The window's socket: this test's players hand files only to each other.
    QTemporaryDir m_runtime;
    QByteArray m_output;
    QProcess m_player;
    QString m_window;
    QPoint m_origin;
    int m_pointerNudge = 0;
};

namespace {

const QRect toolBarCorner(0, 570, 80, 60);
const QRect titleBarCorner(0, 0, 80, 48);

} // namespace

template<typename Test>
int TestPlayerWindow::countPixels(const QImage &image, const QRect &area, Test test)
{
    int count = 0;
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

void TestPlayerWindow::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(PLAYER_PATH)));
    QVERIFY(!clip().isEmpty());
    QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
    // A background job of a script starts with SIGINT ignored, and the player
    // would inherit that; it is meant to see the signals as a user's shell
    // would deliver them.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    // The built player talks to the build's update host and analytics
    // endpoint: run it only where nothing but loopback can be reached.
    if (qEnvironmentVariableIsEmpty("ORVELLA_TEST_NETNS"))
        QSKIP("needs the loopback-only network namespace of with-test-services.sh");
}

void TestPlayerWindow::init()
{
    QVERIFY(m_home.isValid());
    QVERIFY(m_temporary.isValid());
    QVERIFY(m_runtime.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    // A temporary folder of the player's own, to see what it leaves there.
    environment.insert(QStringLiteral("TMPDIR"), m_temporary.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    m_player.setProcessEnvironment(environment);
    m_player.setProcessChannelMode(QProcess::SeparateChannels);
}

void TestPlayerWindow::cleanup()
{
    ProcessGuard::stop(m_player);
    // Nothing the document says about itself belongs on standard output.
    const QByteArray output = this->output() + m_player.readAllStandardError();
    m_output.clear();
    m_window.clear();
    QVERIFY2(!output.contains("qrc:/qml/") && !output.contains("Binding loop"), output.constData());
}

QString TestPlayerWindow::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

bool TestPlayerWindow::start(const QStringList &arguments)
{
    m_window.clear();
    m_player.start(QStringLiteral(PLAYER_PATH), arguments);
    if (!m_player.waitForStarted(10000))
        return false;
    // Mapped is not yet drawn: the first frame paints the dark window over
    // the server's black.
    return QTest::qWaitFor(
        [this] {
            return countPixels(grab(), QRect(0, 0, 1024, 640), [](QRgb pixel) { return qGray(pixel) > 0; }) > 1000;
        },
        30000);
}

bool TestPlayerWindow::findWindow()
{
    m_window.clear();
    const QStringList windows = run(QStringLiteral("xdotool"),
                                    {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                     QStringLiteral("--pid"), QString::number(m_player.processId())})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &window : windows) {
        const QString geometry = run(QStringLiteral("xdotool"),
                                     {QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
        QMap<QString, int> values;
        for (const QString &line : geometry.split(QLatin1Char('\n'))) {
            const QStringList pair = line.split(QLatin1Char('='));
            if (pair.size() == 2)
                values.insert(pair.at(0), pair.at(1).toInt());
        }
        if (values.value(QStringLiteral("WIDTH")) == 1024 && values.value(QStringLiteral("HEIGHT")) == 640) {
            m_window = window;
            m_origin = QPoint(values.value(QStringLiteral("X")), values.value(QStringLiteral("Y")));
            return true;
        }
    }
    return false;
}

QImage TestPlayerWindow::grab()
{
    // Read from the X server in this process: a program started for each
    // look is what a busy machine keeps from finishing. The window found
    // first may be replaced while the player sets itself up: a look that
    // fails looks for the window again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_window.isEmpty() && !findWindow())
            return QImage();
        const QImage image = QGuiApplication::primaryScreen()
                                 ->grabWindow(WId(m_window.toULongLong()))
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        if (image.size() == QSize(1024, 640))
            return image;
        m_window.clear();
    }
    return QImage();
}

void TestPlayerWindow::pointerTo(int x, int y)
{
    run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(m_origin.x() + x),
                                    QString::number(m_origin.y() + y)});
}

void TestPlayerWindow::clickAt(int x, int y)
{
    pointerTo(x, y);
    run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("1")});
}

bool TestPlayerWindow::revealToolBar()
{
    return QTest::qWaitFor(
        [this] {
            pointerTo(500 + (++m_pointerNudge % 8), 300);
            return countBright(grab(), toolBarCorner) > 20;
        },
        20000);
}

QImage TestPlayerWindow::settledPicture(const QRect &area)
{
    // Looks follow each other faster than the clips' frames: the same
    // picture for several frames' time is a picture that has stopped.
    QImage previous = grab().copy(area);
    QElapsedTimer unchanged;
    unchanged.start();
    const bool settled = QTest::qWaitFor(
        [&] {
            const QImage current = grab().copy(area);
            if (current.isNull() || current != previous) {
                previous = current;
                unchanged.restart();
            }
            return !previous.isNull() && unchanged.elapsed() >= 500;
        },
        20000);
    return settled ? previous : QImage();
}

void TestPlayerWindow::noMediaScreen()
{
    ProcessGuard guard(m_player);
    QVERIFY(start({}));
    pointerTo(512, 300);
    const auto amber = [](QRgb pixel) {
        return qAbs(qRed(pixel) - 0xFF) < 24 && qAbs(qGreen(pixel) - 0xC1) < 24 && qBlue(pixel) < 48;
    };
    QTRY_VERIFY_WITH_TIMEOUT(countPixels(grab(), QRect(352, 410, 320, 60), amber) > 320 * 30, 20000);
    // Longer than the 3 seconds after which a playing window hides its bars.
    QTest::qWait(4000);
    const QImage image = grab();
    QCOMPARE(image.size(), QSize(1024, 640));

    // The logo's first half and the open button are amber, centred.
    QVERIFY(countPixels(image, QRect(352, 150, 320, 70), amber) > 1000);
    QVERIFY(countPixels(image, QRect(352, 410, 320, 60), amber) > 320 * 30);
    // The window itself is the dark "#0B0B0B".
    QCOMPARE(QColor(image.pixel(150, 150)), QColor(QStringLiteral("#0B0B0B")));
    // The tool bar stays with nothing to play, however long the pointer rests;
    // the title bar stays hidden.
    QVERIFY(countBright(image, QRect(0, 570, 80, 60)) > 20);
    QCOMPARE(countBright(image, QRect(0, 0, 200, 48)), 0);
}

void TestPlayerWindow::playingClip()
{
    ProcessGuard guard(m_player);
    QVERIFY(start({clip()}));

    // The clip scales to the window's height, centred: 853 by 640 from x 85.
    const QRect video(200, 150, 600, 300);
    const auto colourful = [](QRgb pixel) {
        const QColor colour(pixel);
        return colour.saturation() > 120 && colour.value() > 100;
    };

    pointerTo(512, 300);
    QTRY_VERIFY_WITH_TIMEOUT(countPixels(grab(), video, colourful) > 10000, 30000);

    // The bars show while the pointer moves...
    int step = 0;
    QImage image;
    QTRY_VERIFY_WITH_TIMEOUT((pointerTo(520 + ++step % 8, 310), image = grab(),
                              countBright(image, toolBarCorner) > 20 && countBright(image, titleBarCorner) > 20),
                             20000);

    // ...and go once it has rested for 3 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((image = grab(), countBright(image, toolBarCorner) == 0), 20000);
    QCOMPARE(countBright(image, titleBarCorner), 0);

    // One movement brings them back.
    pointerTo(530, 320);
    QTRY_VERIFY_WITH_TIMEOUT((image = grab(), countBright(image, toolBarCorner) > 20
                                                  && countBright(image, titleBarCorner) > 20),
                             20000);

    // The play/pause button in the middle of the tool bar pauses: the picture
    // stops changing, and the bars stay.
    const QImage moving = grab().copy(video);
    QTRY_VERIFY_WITH_TIMEOUT(grab().copy(video) != moving, 20000);
    QVERIFY(revealToolBar());
    clickAt(512, 600);
    const QImage paused = settledPicture(video);
    QVERIFY(!paused.isNull());
    // Longer than the bars' 3 seconds: paused, they stay, and so does the picture.
    QTest::qWait(4500);
    image = grab();
    QCOMPARE(image.copy(video), paused);
    QVERIFY(countBright(image, toolBarCorner) > 20);
    QVERIFY(countBright(image, titleBarCorner) > 20);
}

QByteArray TestPlayerWindow::output()
{
    m_output += m_player.readAllStandardOutput();
    return m_output;
}

QStringList TestPlayerWindow::playedTitles()
{
    static const QRegularExpression playEvent(QStringLiteral("; ea=play; el=(.*); an="));
    QStringList titles;
    for (const QString &line : QString::fromUtf8(output()).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("[GA]:")))
            continue;
        const QRegularExpressionMatch match = playEvent.match(line);
        if (match.hasMatch())
            titles.append(match.captured(1));
    }
    return titles;
}

bool TestPlayerWindow::waitForPlayedCount(int count, int timeout)
{
    return QTest::qWaitFor([&] { return playedTitles().size() >= count; }, timeout);
}

void TestPlayerWindow::launchForms_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("playlist");  // titles, in order; the first plays
    QTest::addColumn<bool>("needsItemReports");

    const QString a = namedClip(QStringLiteral("A"));
    const QString b = namedClip(QStringLiteral("B"));
    const QString c = namedClip(QStringLiteral("C"));
    const QString missing = QDir(TestMedia::dataDirectory()).filePath(QStringLiteral("no such clip.mp4"));
    const QString folder = TestMedia::dataDirectory() + QStringLiteral("/window-e2e-folder.mp4");
    QDir().mkpath(folder);
    const QStringList titlesAB{QStringLiteral("Clip A"), QStringLiteral("Clip B")};

    QTest::newRow("path") << QStringList{a} << QStringList{QStringLiteral("Clip A")} << false;
    QTest::newRow("-f and path") << QStringList{QStringLiteral("-f"), a}
                                 << QStringList{QStringLiteral("Clip A")} << false;
    QTest::newRow("file URLs") << QStringList{fileUrl(a), fileUrl(b), fileUrl(c)}
                               << QStringList{QStringLiteral("Clip A"), QStringLiteral("Clip B"),
                                              QStringLiteral("Clip C")}
                               << false;
    QTest::newRow("options skipped") << QStringList{QStringLiteral("-x"), fileUrl(a), fileUrl(b)}
                                     << titlesAB << false;
    QTest::newRow("file URL") << QStringList{fileUrl(a)} << QStringList{QStringLiteral("Clip A")} << true;
    QTest::newRow("-f and file URL") << QStringList{QStringLiteral("-f"), fileUrl(a)}
                                     << QStringList{QStringLiteral("Clip A")} << true;
    QTest::newRow("paths") << QStringList{a, b} << titlesAB << true;
    QTest::newRow("path and file URL") << QStringList{a, fileUrl(b)} << titlesAB << true;
    QTest::newRow("relative paths") << QStringList{QFileInfo(a).fileName(), QFileInfo(b).fileName()}
                                    << titlesAB << true;
    QTest::newRow("missing file") << QStringList{missing} << QStringList() << true;
    QTest::newRow("missing file URL") << QStringList{fileUrl(missing)} << QStringList() << true;
    QTest::newRow("folder") << QStringList{folder} << QStringList() << true;
    // Its entries relative to its own folder, not to where the player started.
    const QString list = TestMedia::dataDirectory() + QStringLiteral("/window-e2e-playlist/list.m3u");
    QDir().mkpath(QFileInfo(list).absolutePath());
    QFile listFile(list);
    if (listFile.open(QIODevice::WriteOnly))
        listFile.write(QStringLiteral("#EXTM3U\n../%1\n../%2\n../%3\n")
                           .arg(QFileInfo(a).fileName(), QFileInfo(b).fileName(), QFileInfo(c).fileName())
                           .toUtf8());
    listFile.close();
    QTest::newRow("playlist file") << QStringList{QStringLiteral("window-e2e-playlist/list.m3u")}
                                   << QStringList{QStringLiteral("Clip A"), QStringLiteral("Clip B"),
                                                  QStringLiteral("Clip C")}
                                   << true;
    // A folder of episodes: in natural order, without its subtitles, its
    // playlist (which names another clip) and its notes.
    const QString show = TestMedia::dataDirectory() + QStringLiteral("/window-e2e-show");
    QDir().mkpath(show);
    const QStringList episodes{QStringLiteral("Episode 1.mp4"), QStringLiteral("Episode 2.mp4"),
                               QStringLiteral("Episode 10.mp4")};
    for (int index = 0; index < episodes.size(); ++index) {
        const QString episode = show + QLatin1Char('/') + episodes.at(index);
        if (!QFile::exists(episode))
            QFile::copy(QStringList{a, b, c}.at(index), episode);
    }
    for (const QString &other : {QStringLiteral("Episode 1.srt"), QStringLiteral("all.m3u"), QStringLiteral("notes.txt")}) {
        QFile file(show + QLatin1Char('/') + other);
        if (file.open(QIODevice::WriteOnly))
            file.write(other.endsWith(QLatin1String(".m3u")) ? QStringLiteral("../%1\n").arg(QFileInfo(c).fileName()).toUtf8()
                                                              : QByteArray("1\n00:00:01,000 --> 00:00:02,000\nHi\n"));
    }
    const QStringList titlesABC{QStringLiteral("Clip A"), QStringLiteral("Clip B"), QStringLiteral("Clip C")};
    QTest::newRow("folder of episodes") << QStringList{show} << titlesABC << true;
    QTest::newRow("relative folder and a file")
        << QStringList{QStringLiteral("window-e2e-show"), a} << (titlesABC + QStringList{QStringLiteral("Clip A")})
        << true;
    QTest::newRow("mixed good and bad")
        << QStringList{fileUrl(missing), a, folder, fileUrl(b), missing} << titlesAB << true;
}

void TestPlayerWindow::launchForms()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, playlist);
    QFETCH(bool, needsItemReports);
    if (needsItemReports && !itemReportsUnplayableSources())
        QSKIP("needs the media item that takes paths and file URLs alike and reports unplayable ones");

    // Relative paths are taken from where the player was started.
    m_player.setWorkingDirectory(TestMedia::dataDirectory());
    ProcessGuard guard(m_player);
    QVERIFY(start(arguments));

    if (playlist.isEmpty()) {
        // Nothing plays; the player stays on its start screen, with the notice
        // (its amber border) above the tool bar, and closes at once.
        const auto amber = [](QRgb pixel) {
            return qAbs(qRed(pixel) - 0xFF) < 24 && qAbs(qGreen(pixel) - 0xC1) < 24 && qBlue(pixel) < 48;
        };
        QTRY_VERIFY_WITH_TIMEOUT(countPixels(grab(), QRect(0, 470, 1024, 70), amber) > 400, 20000);
        QCOMPARE(playedTitles(), QStringList());
        QCOMPARE(m_player.state(), QProcess::Running);
        m_player.terminate();
        QVERIFY(m_player.waitForFinished(20000));
        QCOMPARE(m_player.exitCode(), 0);
        return;
    }

    // The first plays; "next" walks the rest of the playlist, in order, and
    // comes back round to the first.
    QVERIFY2(waitForPlayedCount(1), output().constData());
    QCOMPARE(playedTitles().constFirst(), playlist.constFirst());
    QStringList walked{playedTitles().constFirst()};
    for (int i = 1; i <= playlist.size() && playlist.size() > 1; ++i) {
        // The tool bar's "next" button, once the bars are in.
        QVERIFY(revealToolBar());
        clickAt(605, 600);
        QVERIFY2(waitForPlayedCount(i + 1), output().constData());
        walked.append(playedTitles().at(i));
    }
    if (playlist.size() > 1)
        QCOMPARE(walked, playlist + QStringList{playlist.constFirst()});
}

void TestPlayerWindow::lastPlaylistBack()
{
    const QString settingsFile = m_home.path() + QStringLiteral("/config/Orvella/orvellaplayer.ini");
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(QStringLiteral("Player/restoreLastPlaylist"), true);
        settings.setValue(QStringLiteral("Player/playbackMode"), 0);
    }
    const QString kept = m_home.path() + QStringLiteral("/config/Orvella/orvellaplayer.playlist.m3u8");
    // The later tests start afresh, however this one ends.
    ProcessGuard guard(m_player);
    guard.removeLater(kept);
    guard.removeLater(settingsFile);
    const QStringList clips{namedClip(QStringLiteral("A")), namedClip(QStringLiteral("B")),
                            namedClip(QStringLiteral("C"))};
    QVERIFY(start({fileUrl(clips.at(0)), fileUrl(clips.at(1)), fileUrl(clips.at(2))}));
    QVERIFY2(waitForPlayedCount(1), output().constData());
    // On the second entry when the window closes (Ctrl+Q, as a user would).
    QVERIFY(revealToolBar());
    clickAt(605, 600);
    QVERIFY2(waitForPlayedCount(2), output().constData());
    QCOMPARE(playedTitles().at(1), QStringLiteral("Clip B"));
    run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), m_window, QStringLiteral("ctrl+q")});
    QVERIFY(m_player.waitForFinished(20000));
    QCOMPARE(m_player.exitCode(), 0);
    QVERIFY(QFile::exists(kept));

    // Started again without files: the three back, the second current and
    // still; it plays when asked, and Next goes on to the third.
    m_output.clear();
    QVERIFY(start({}));
    QVERIFY2(waitForPlayedCount(1), output().constData());
    QCOMPARE(playedTitles().constFirst(), QStringLiteral("Clip B"));
    const QRect video(200, 150, 600, 300);
    QVERIFY(revealToolBar());
    const QImage still = settledPicture(video);
    // Without a picture, what the player said tells whether it is still there.
    QVERIFY2(!still.isNull(), QByteArray(output().right(4000) + m_player.readAllStandardError().right(4000)).constData());
    // Still for good, not merely slow to start.
    QTest::qWait(1500);
    QCOMPARE(grab().copy(video), still);
    QVERIFY(revealToolBar());
    clickAt(512, 600);
    QTRY_VERIFY_WITH_TIMEOUT(grab().copy(video) != still, 20000);
    QCOMPARE(playedTitles().size(), 1);
    QVERIFY(revealToolBar());
    clickAt(605, 600);
    QVERIFY2(waitForPlayedCount(2), output().constData());
    QCOMPARE(playedTitles().at(1), QStringLiteral("Clip C"));
}

void TestPlayerWindow::lastPlaylistKeptThroughUnreadableSettings_data()
{
    QTest::addColumn<QByteArray>("settings"); // empty for a folder in the file's place
    QTest::addColumn<QString>("disk");        // "", "full" or "read-only"
    QTest::addColumn<bool>("broken");         // kept as ".broken" at start
    QTest::addColumn<bool>("restored");       // the kept playlist comes back

    QByteArray garbage("\x01\xff[\x00\xfe\n\x80\x81\n", 9);
    for (int i = 0; i < 512; ++i)
        garbage += char((i * 37 + 11) % 256);
    QTest::newRow("corrupt") << garbage << "" << true << false;
    QTest::newRow("invalid, the choice unreadable")
        << QByteArray("[Player]\nrestoreLastPlaylist=maybe\nvolume=40\nnot a setting\n") << "" << true << false;
    QTest::newRow("the choice of the wrong type") << QByteArray("[Player]\nrestoreLastPlaylist=true, false\n") << ""
                                                  << false << false;
    QTest::newRow("folder") << QByteArray() << "" << false << false;
    // Turned off, but the disk takes no change: the kept playlist stays.
    QTest::newRow("read-only disk") << QByteArray("[Player]\nrestoreLastPlaylist=false\n") << "read-only" << false
                                    << false;
    // Turned on: it comes back, and is kept again at close, but nothing fits.
    QTest::newRow("full disk") << QByteArray("[Player]\nrestoreLastPlaylist=true\n") << "full" << false << true;
}

// A corrupt settings file leaves the kept last playlist in place, and so
// does every other state of the settings that cannot be read or written.
void TestPlayerWindow::lastPlaylistKeptThroughUnreadableSettings()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, disk);
    QFETCH(bool, broken);
    QFETCH(bool, restored);

    QScopedPointer<SmallDisk> smallDisk;
    if (!disk.isEmpty()) {
        smallDisk.reset(new SmallDisk(256 * 1024));
        if (!smallDisk->isMounted())
            QSKIP(qPrintable(smallDisk->error()));
    }
    const QString configHome = smallDisk ? smallDisk->path() : m_home.path() + QStringLiteral("/config");
    const QString folder = configHome + QStringLiteral("/Orvella");
    // The later tests start afresh, whatever happens here.
    const auto cleanUp = qScopeGuard([this, folder] {
        if (m_player.state() != QProcess::NotRunning) {
            m_player.terminate();
            if (!m_player.waitForFinished(10000)) {
                m_player.kill();
                m_player.waitForFinished(5000);
            }
        }
        QDir(folder).removeRecursively();
    });
    // Nothing of what the earlier tests left.
    QVERIFY(QDir(folder).removeRecursively());
    QVERIFY(QDir().mkpath(folder));
    QProcessEnvironment environment = m_player.processEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    m_player.setProcessEnvironment(environment);

    const QString settingsFile = folder + QStringLiteral("/orvellaplayer.ini");
    const QString kept = folder + QStringLiteral("/orvellaplayer.playlist.m3u8");
    const QByteArray playlist = QStringLiteral("#EXTM3U\n#EXTINF:60,Clip A\n%1\n#EXTINF:60,Clip B\n%2\n")
                                    .arg(namedClip(QStringLiteral("A")), namedClip(QStringLiteral("B")))
                                    .toUtf8();
    const auto write = [](const QString &path, const QByteArray &bytes) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const auto contents = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    QVERIFY(write(kept, playlist));
    if (settings.isEmpty()) {
        QVERIFY(QDir().mkpath(settingsFile));
        QVERIFY(write(settingsFile + QStringLiteral("/the user's"), "kept"));
    } else {
        QVERIFY(write(settingsFile, settings));
    }
    if (disk == QLatin1String("full"))
        QVERIFY(smallDisk->fill());
    if (disk == QLatin1String("read-only"))
        QVERIFY(smallDisk->makeReadOnly());

    // Started without files, and closed (Ctrl+Q, as a user would).
    QVERIFY(start({}));
    if (restored) {
        QVERIFY2(waitForPlayedCount(1, 30000), output().constData());
        QCOMPARE(playedTitles().constFirst(), QStringLiteral("Clip A"));
    }
    // Its shortcuts come with its controls, after the first picture: on a
    // busy machine the key is pressed again until they are there.
    pointerTo(512, 300);
    QElapsedTimer closing;
    closing.start();
    while (!m_player.waitForFinished(1500) && closing.elapsed() < 30000) {
        run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_window});
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("--window"), m_window, QStringLiteral("ctrl+q")});
    }
    QVERIFY2(m_player.state() == QProcess::NotRunning, output().constData());
    QCOMPARE(m_player.exitCode(), 0);

    QCOMPARE(contents(kept), playlist);
    const QString brokenFile = settingsFile + QStringLiteral(".broken");
    const QByteArray notice = QStringLiteral("The settings file %1 could not be read: it is kept as %2 and a new one is written")
                                  .arg(settingsFile, brokenFile)
                                  .toUtf8();
    QCOMPARE(output().count(notice), broken ? 1 : 0);
    QCOMPARE(QFile::exists(brokenFile), broken);
    if (broken)
        QCOMPARE(contents(brokenFile), settings);
    if (settings.isEmpty())
        QCOMPARE(contents(settingsFile + QStringLiteral("/the user's")), QByteArray("kept"));
    else if (!disk.isEmpty())
        QCOMPARE(contents(settingsFile), settings);
    // Qt.labs.settings says so of a folder in the file's place, naming the
    // document's lines: expected here, and nowhere else.
    if (settings.isEmpty()) {
        QByteArrayList lines = output().split('\n');
        lines.erase(std::remove_if(lines.begin(), lines.end(),
                                   [](const QByteArray &line) {
                                       return line.contains("QML Settings: Failed to initialize QSettings instance");
                                   }),
                    lines.end());
        m_output = lines.join('\n');
    }
}

void TestPlayerWindow::endsCleanlyOnSignal_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestPlayerWindow::endsCleanlyOnSignal()
{
    QFETCH(int, signalNumber);
    QTemporaryDir temporary;
    QVERIFY(temporary.isValid());
    QProcessEnvironment environment = m_player.processEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary.path());
    m_player.setProcessEnvironment(environment);
    ProcessGuard guard(m_player);
    QVERIFY(start({clip()}));
    QVERIFY2(waitForPlayedCount(1), output().constData());
    // The updater's installer file is there while the player runs.
    QVERIFY(!QDir(temporary.path()).isEmpty());

    QVERIFY(::kill(pid_t(m_player.processId()), signalNumber) == 0);
    QVERIFY(m_player.waitForFinished(20000));
    QCOMPARE(m_player.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_player.exitCode(), 0);
    const QStringList left = QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
}

// A GUI application, to read the player's window from the X server.
QTEST_MAIN(TestPlayerWindow)

#include "tst_playerwindow.moc"
