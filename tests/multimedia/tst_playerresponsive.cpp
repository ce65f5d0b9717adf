// The built player as a user meets it, asked over the media-controls bus
// while it plays an album of short tracks, a playlist of 100 000 entries,
// hundreds of files at once, or a stream whose server never answers: every
// question is answered, no valid file is refused, and the close ends the
// process in bounded time.

#include "processguard.h"
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusMessage>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QtTest>

#include <csignal>
#include <sys/types.h>

namespace {

// It has to match the name the player takes on the bus: a question sent to a name nobody owns
// comes back as an error, and ask() turns that into -1.
const QString busName = QStringLiteral("org.mpris.MediaPlayer2.orvellaplayer");
const QString mprisPath = QStringLiteral("/org/mpris/MediaPlayer2");

// Takes every connection and never says a word.
class SilentServer : public QTcpServer
{
public:
    // One newConnection signal can stand for several waiting clients, hence the loop until
    // nextPendingConnection() returns null. The sockets are kept open and unread, so a client sees
    // an accepted connection and then silence, not a refusal. The lambda runs only while the
    // test's event loop turns, as in the QTRY macros and qWait().
    SilentServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                m_sockets.append(socket);
        });
    }
    int connections() const { return m_sockets.size(); }

private:
    // Nothing is removed from this list, so connections() only grows and a test can compare it
    // with an earlier count. The sockets are children of the server and are deleted with it.
    QList<QTcpSocket *> m_sockets;
};

// How long the player took to answer the longest of the questions asked
// over `duration` milliseconds, one every 200 ms; -1 when one went
// unanswered.
struct Answers
{
    // In milliseconds. An unanswered question counts as -1 and leaves this unchanged, so
    // `allAnswered` has to be checked as well.
    qint64 slowest = 0;
    int asked = 0;
    bool allAnswered = true;
};

// Blocks for up to 30 s. An empty string can mean a program that did not start, one that ran too
// long or one that printed nothing; the exit code is not looked at.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

QStringList windowsOf(qint64 pid)
{
    // xdotool prints one window id per line. Splitting an empty string would give a list with one
    // empty entry; skipping empty parts makes isEmpty() mean that no visible window was found.
    return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--pid"), QString::number(pid)})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A short sound in `format` ("flac", "wav", ...) at `rate`.
QString shortSound(const QString &name, int rate, int channels, double seconds)
{
    // A rate of 48000 and 0.3 seconds give the source
    // "sine=frequency=440:sample_rate=48000:duration=0.3". `-ac` stands after the input and so
    // sets the channels of the file written, not of the source. Callers check the result for being
    // empty.
    return TestMedia::ensure(name, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                    QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2")
                                        .arg(rate)
                                        .arg(seconds),
                                    QStringLiteral("-ac"), QString::number(channels)});
}

} // namespace

// Each test starts the player through startPlayer(), polls ask() until the first reply, measures
// with askFor() and finishes with end(). The private bus, the home directory and the silent server
// are set up once in initTestCase() and shared by the tests, while each player process is new.
class tst_PlayerResponsive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void albumOfShortTracks();
    void manyFilesNoneRefused();
    void bigPlaylists_data();
    void bigPlaylists();
    void endsWhileTheEngineWaits_data();
    void endsWhileTheEngineWaits();

private:
    // True means that the process runs, not that it is on the bus yet, which is why the tests poll
    // ask() next. The caller owns `player` and keeps it alive until the process has ended.
    bool startPlayer(QProcess *player, const QStringList &arguments);
    // Asks the player's media controls for their state, once.
    qint64 ask();
    // `bound`, in milliseconds, only decides which slow answers are logged; passing or failing is
    // left to the caller.
    Answers askFor(int duration, int bound);
    // Ends the player, by SIGTERM or by its window's close; how long it
    // took to end, -1 when it did not within 60 s.
    qint64 end(QProcess *player, bool closeWindow);
    // `count` names for `source` in `folder`: links, so that they cost no
    // room.
    QStringList links(const QString &source, int count, const QString &folder);

    QTemporaryDir m_home;
    QTemporaryDir m_media;
    // Short names, so that 20 000 of them fit in one hand-over.
    QTemporaryDir m_short{QStringLiteral("/tmp/h-XXXXXX")};
    // A session bus of the test's own, so that a player already running on the desktop neither
    // answers the questions nor receives the files.
    QProcess m_bus;
    QString m_address;
    SilentServer m_server;
};

void tst_PlayerResponsive::initTestCase()
{
    QVERIFY(QFile::exists(QStringLiteral(PLAYER_PATH)));
    QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
    // A skip in initTestCase() skips all the tests of the class, but cleanupTestCase() still runs.
    if (qEnvironmentVariableIsEmpty("ORVELLA_TEST_NETNS"))
        QSKIP("needs the loopback-only network namespace of with-test-services.sh");
    QVERIFY(m_home.isValid() && m_media.isValid());
    // With no port given the system picks a free one. endsWhileTheEngineWaits_data() reads it
    // back, so the server must be listening before that runs.
    QVERIFY(m_server.listen(QHostAddress::LocalHost));

    // `--nofork` keeps the daemon a direct child, which kill() can reach at the end;
    // `--print-address=1` writes its address to standard output.
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--print-address=1")});
    QVERIFY(m_bus.waitForStarted());
    // Waits for a whole line, since a partial read would cut the address short.
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 20000);
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    // QtDBus keeps the connection under the name "probe", by which ask() finds it again without
    // connecting anew.
    QVERIFY(QDBusConnection::connectToBus(m_address, QStringLiteral("probe")).isConnected());
}

void tst_PlayerResponsive::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("probe"));
    // After a skipped run the daemon was never started, and kill() and waitForFinished() then do
    // nothing.
    m_bus.kill();
    m_bus.waitForFinished();
}

bool tst_PlayerResponsive::startPlayer(QProcess *player, const QStringList &arguments)
{
    // Starts from the test's own environment, so that DISPLAY and the like reach the player, and
    // replaces what ties it to the user's session. Two players started here share home and bus,
    // which the hand-over in bigPlaylists() needs.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), m_home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.filePath(QStringLiteral("cache")));
    const QString runtime = m_home.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    // The runtime directory has to be its owner's alone, mode 0700; Qt complains about wider
    // permissions.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    // Options are separated by colons and a later one wins, so the addition goes last and keeps
    // those already set. A leak report would change the exit code, which endsWhileTheEngineWaits()
    // expects to be 0.
    if (ORVELLA_SANITIZED)
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":detect_leaks=0"));
    player->setProcessEnvironment(environment);
    // Both output channels arrive in one stream, where the tests look for "media changed" and
    // "unable to play".
    player->setProcessChannelMode(QProcess::MergedChannels);
    player->start(QStringLiteral(PLAYER_PATH), arguments);
    return player->waitForStarted(30000);
}

qint64 tst_PlayerResponsive::ask()
{
    QDBusConnection bus(QStringLiteral("probe"));
    QDBusMessage question = QDBusMessage::createMethodCall(busName, mprisPath,
                                                           QStringLiteral("org.freedesktop.DBus.Properties"),
                                                           QStringLiteral("Get"));
    question << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("PlaybackStatus");
    QElapsedTimer timer;
    timer.start();
    // QDBus::Block waits without running the event loop, so the time measured is that of the reply
    // alone. After 20 s the call gives up with an error, and an error of any kind returns -1.
    const QDBusMessage answer = bus.call(question, QDBus::Block, 20000);
    return answer.type() == QDBusMessage::ReplyMessage ? timer.elapsed() : -1;
}

Answers tst_PlayerResponsive::askFor(int duration, int bound)
{
    Answers answers;
    QElapsedTimer timer;
    timer.start();
    // The time is checked before each question, so a last slow answer can carry the loop past
    // `duration` by up to the 20 s that ask() waits. With prompt answers 1500 ms give about eight
    // questions, at 0, 200, ... 1400 ms.
    while (timer.elapsed() < duration) {
        const qint64 took = ask();
        ++answers.asked;
        if (took < 0)
            answers.allAnswered = false;
        // A -1 cannot lower the maximum, which starts at 0.
        answers.slowest = qMax(answers.slowest, took);
        if (took > bound)
            qInfo("answered after %lld ms, %lld ms in", took, timer.elapsed());
        // The wait runs the event loop, in which QProcess empties the player's output pipe. With a
        // plain sleep the pipe could fill up and block the player on its own messages.
        QTest::qWait(200);
    }
    return answers;
}

qint64 tst_PlayerResponsive::end(QProcess *player, bool closeWindow)
{
    QElapsedTimer timer;
    if (closeWindow) {
        // The window is looked up and focused before the clock starts, so that only the key press
        // and the shutdown are timed. Without a visible window nothing is sent and the result is
        // -1.
        const QStringList windows = windowsOf(player->processId());
        if (windows.isEmpty())
            return -1;
        run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), windows.constFirst()});
        timer.start();
        // Without a window argument the key goes to whatever has the focus, hence the `--sync`
        // above, which waits until the focus has moved.
        run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+q")});
    } else {
        timer.start();
        ::kill(pid_t(player->processId()), SIGTERM);
    }
    // The limit is far above the 5 s the tests allow, so a slow end is reported with its real time
    // rather than as -1.
    if (!player->waitForFinished(60000))
        return -1;
    return timer.elapsed();
}

QStringList tst_PlayerResponsive::links(const QString &source, int count, const QString &folder)
{
    QDir().mkpath(folder);
    QStringList names;
    for (int index = 0; index < count; ++index) {
        // Six digits with leading zeros, as in 000000.wav and 000001.wav, keep the order by name
        // equal to the order of the list. The suffix of the source is kept.
        const QString name = QDir(folder).filePath(
            QStringLiteral("%1.%2").arg(index, 6, 10, QLatin1Char('0')).arg(QFileInfo(source).suffix()));
        // A name that already exists counts as made. Hard links work only within one file system;
        // one that fails is left out of the list, so callers compare its size with `count`.
        if (QFile::exists(name) || ::link(QFile::encodeName(source).constData(), QFile::encodeName(name).constData()) == 0)
            names.append(name);
    }
    return names;
}

void tst_PlayerResponsive::albumOfShortTracks()
{
    // Short tracks of other formats, rates and channel counts in turn: a
    // new sound-server stream three times a second, the way the window
    // froze for good.
    const QStringList kinds = {shortSound(QStringLiteral("album-48k.flac"), 48000, 2, 0.3),
                               shortSound(QStringLiteral("album-44k.wav"), 44100, 2, 0.3),
                               shortSound(QStringLiteral("album-22k-mono.ogg"), 22050, 1, 0.3),
                               shortSound(QStringLiteral("album-32k.mp3"), 32000, 2, 0.3)};
    for (const QString &kind : kinds)
        QVERIFY(!kind.isEmpty());
    QStringList album;
    const QString folder = m_media.filePath(QStringLiteral("album"));
    // Each track gets a folder of its own, because links() with a count of 1 always names its file
    // 000000. The formats take turns: album0/000000.flac, album1/000000.wav, album2/000000.ogg,
    // album3/000000.mp3, then flac again.
    for (int index = 0; index < 300; ++index)
        album += links(kinds.at(index % kinds.size()), 1, folder + QString::number(index));
    QCOMPARE(album.size(), 300);

    // The 300 tracks of 0.3 s hold 90 s of sound, more than the 60 s asked by default.
    const int seconds = qEnvironmentVariableIsSet("ORVELLA_ALBUM_SECONDS")
                            ? qEnvironmentVariableIntValue("ORVELLA_ALBUM_SECONDS")
                            : 60;
    QProcess player;
    // Declared after the process, so it is destroyed first, also when a failed check returns
    // early.
    const ProcessGuard guard(player);
    QVERIFY(startPlayer(&player, album));
    QTRY_VERIFY_WITH_TIMEOUT(ask() >= 0, 60000);
    const Answers answers = askFor(seconds * 1000, 1000);
    const QString output = QString::fromLocal8Bit(player.readAll());
    const int changes = output.count(QLatin1String("media changed"));
    qInfo("%d questions in %d s, the slowest answered after %lld ms; %d track changes", answers.asked, seconds,
          answers.slowest, changes);
    QVERIFY2(answers.allAnswered, qPrintable(output.right(4000)));
    QVERIFY2(answers.slowest < 1000, qPrintable(QString::number(answers.slowest)));
    // Tracks of 0.3 s would allow some 200 changes in 60 s. Asking for one per second leaves room
    // for the time each start takes, yet fails when playback stalls.
    QVERIFY2(changes >= seconds, qPrintable(QString::number(changes)));
    QVERIFY2(!output.contains(QLatin1String("unable to play")), qPrintable(output.right(4000)));
    const qint64 ended = end(&player, false);
    QVERIFY2(ended >= 0 && ended < 5000, qPrintable(QString::number(ended)));
}

void tst_PlayerResponsive::manyFilesNoneRefused()
{
    // Valid files given at once are played, every one of them: none is
    // taken for broken while the others are read.
    const QString sound = shortSound(QStringLiteral("many-44k.wav"), 44100, 2, 0.5);
    QVERIFY(!sound.isEmpty());
    const QStringList files = links(sound, 500, m_media.filePath(QStringLiteral("many")));
    QCOMPARE(files.size(), 500);
    const int runs = qEnvironmentVariableIsSet("ORVELLA_MANY_FILES_RUNS")
                         ? qEnvironmentVariableIntValue("ORVELLA_MANY_FILES_RUNS")
                         : 1;
    for (int run = 0; run < runs; ++run) {
        QProcess player;
        const ProcessGuard guard(player);
        QVERIFY(startPlayer(&player, files));
        QTRY_VERIFY_WITH_TIMEOUT(ask() >= 0, 60000);
        // A few dozen entries played, one after the other.
        QString output;
        // readAll() hands out each piece once, so the pieces are gathered in `output`. The macro
        // evaluates its condition many times, and once more after it has held; as `output` only
        // grows, it stays true. Twenty entries of 0.5 s take about 10 s of the 60 s allowed.
        QTRY_VERIFY_WITH_TIMEOUT((output += QString::fromLocal8Bit(player.readAll())).count(QLatin1String("media changed")) >= 20,
                                 60000);
        QVERIFY2(!output.contains(QLatin1String("unable to play")),
                 qPrintable(QStringLiteral("run %1:\n").arg(run) + output.right(4000)));
        const qint64 ended = end(&player, false);
        QVERIFY2(ended >= 0 && ended < 5000, qPrintable(QString::number(ended)));
    }
}

void tst_PlayerResponsive::bigPlaylists_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<bool>("handOver");
    // The sanitizers' build reads and joins some ten times slower.
    const int scale = ORVELLA_SANITIZED ? 10 : 1;
    QTest::addRow("%d by a playlist file", 100000 / scale) << 100000 / scale << false;
    QTest::addRow("%d handed over", 20000 / scale) << 20000 / scale << true;
}

void tst_PlayerResponsive::bigPlaylists()
{
    QFETCH(int, entries);
    QFETCH(bool, handOver);

    const QString sound = shortSound(QStringLiteral("big-tone.wav"), 44100, 2, 3);
    QVERIFY(!sound.isEmpty());
    QProcess player;
    const ProcessGuard guard(player);
    QProcess second;
    const ProcessGuard secondGuard(second);
    if (handOver) {
        // A path such as /tmp/h-XXXXXX/000000.wav takes 25 bytes with its terminator, so 20 000 of
        // them make a command line of about 500 000 bytes.
        const QStringList files = links(sound, entries, m_short.path());
        QCOMPARE(files.size(), entries);
        // The first player must answer on the bus before the second starts, or the second would
        // find nobody to hand its files to.
        QVERIFY(startPlayer(&player, {}));
        QTRY_VERIFY_WITH_TIMEOUT(ask() >= 0, 60000);
        QVERIFY(startPlayer(&second, files));
        // The second process is expected to pass its files on and leave with code 0; the questions
        // that follow go to the first.
        QVERIFY(second.waitForFinished(60000));
        QCOMPARE(second.exitCode(), 0);
    } else {
        // Every entry names the same file: what is measured is the list.
        const QString playlist = m_media.filePath(QStringLiteral("big.m3u"));
        QFile file(playlist);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray text("#EXTM3U\n");
        for (int index = 0; index < entries; ++index)
            text += "#EXTINF:3,Entry " + QByteArray::number(index) + "\n" + QFile::encodeName(sound) + "\n";
        file.write(text);
        // Closing writes out what is still buffered, before the player opens the playlist.
        file.close();
        QVERIFY(startPlayer(&player, {playlist}));
        QTRY_VERIFY_WITH_TIMEOUT(ask() >= 0, 60000);
    }
    // The first 30 s, as the entries join and are read.
    const Answers answers = askFor(30000, 500);
    const QString output = QString::fromLocal8Bit(player.readAll());
    qInfo("%d questions, the slowest answered after %lld ms", answers.asked, answers.slowest);
    QVERIFY2(answers.allAnswered, qPrintable(output.right(4000)));
    QVERIFY2(answers.slowest < 500, qPrintable(QString::number(answers.slowest)));
    QVERIFY2(output.contains(QLatin1String("media changed")), qPrintable(output.right(4000)));
    const qint64 ended = end(&player, true);
    qInfo("the close ended the process after %lld ms", ended);
    QVERIFY2(ended >= 0 && ended < 5000, qPrintable(QString::number(ended)));
}

void tst_PlayerResponsive::endsWhileTheEngineWaits_data()
{
    const QString server = QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
    // A complete playlist with one segment of 4 s. The list itself is read from disk and its end
    // tag means there is nothing to reload, so the only thing left to wait for is the segment on
    // the silent server.
    const QString playlist = m_media.filePath(QStringLiteral("silent.m3u8"));
    QFile file(playlist);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXT-X-MEDIA-SEQUENCE:0\n"
                              "#EXTINF:4.0,\nhttp://%1/segment0.ts\n#EXT-X-ENDLIST\n")
                   .arg(server)
                   .toUtf8());
    file.close();

    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("closeWindow");
    const QList<QPair<const char *, QString>> sources = {
        {"HLS address", QStringLiteral("http://%1/live/stream.m3u8").arg(server)},
        {"HLS segment that never comes", playlist},
        {"RTSP", QStringLiteral("rtsp://%1/live").arg(server)}};
    for (const auto &source : sources) {
        QTest::addRow("%s, SIGTERM", source.first) << source.second << false;
        QTest::addRow("%s, window closed", source.first) << source.second << true;
    }
}

void tst_PlayerResponsive::endsWhileTheEngineWaits()
{
    QFETCH(QString, source);
    QFETCH(bool, closeWindow);

    QProcess player;
    const ProcessGuard guard(player);
    // The server is shared by all the rows and its count never falls, so only a connection beyond
    // this number belongs to this player.
    const int before = m_server.connections();
    QVERIFY(startPlayer(&player, {source}));
    // The connection shows that the engine has reached the server and now waits for a reply;
    // ending the player earlier would not test that state.
    QTRY_VERIFY_WITH_TIMEOUT(m_server.connections() > before, 60000);
    QTRY_VERIFY_WITH_TIMEOUT(ask() >= 0, 60000);
    // end() gives -1 at once when it finds no window, so the window has to be up first.
    QTRY_VERIFY_WITH_TIMEOUT(!windowsOf(player.processId()).isEmpty(), 60000);
    // It answers while the engine waits.
    const Answers answers = askFor(1500, 500);
    QVERIFY(answers.allAnswered);
    QVERIFY2(answers.slowest < 500, qPrintable(QString::number(answers.slowest)));

    const qint64 ended = end(&player, closeWindow);
    const QString output = QString::fromLocal8Bit(player.readAll());
    qInfo("ended after %lld ms", ended);
    QVERIFY2(ended >= 0 && ended < 5000, qPrintable(QString::number(ended) + QLatin1Char('\n') + output.right(4000)));
    // A process that dies of the signal itself is reported as CrashExit, so the SIGTERM rows pass
    // only when the player catches the signal and leaves by its normal way.
    QCOMPARE(player.exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.exitCode(), 0);
}

// The test needs an event loop for its sockets and processes but opens no window itself; only the
// player and xdotool use the display.
QTEST_GUILESS_MAIN(tst_PlayerResponsive)
#include "tst_playerresponsive.moc"
