/*
 * Runs the real player as a separate process on a private D-Bus session bus and checks how it
 * behaves towards the desktop: media controls, screen saver, settings kept between starts, and one
 * window for several starts. initTestCase() prepares the media, the bus and an environment whose
 * home is a temporary folder. The tests then start the player, drive it with D-Bus calls or the
 * playerctl program, and poll its properties. Its signals gather in m_log and its screen saver
 * requests in m_screenSaver, both filled only while the test's event loop runs. cleanup() ends the
 * player between tests, but its settings stay in the shared home, so tests that depend on a mode
 * set it first.
 */
#include "processguard.h"
#include "testmedia.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtDBus/QDBusAbstractAdaptor>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusConnectionInterface>
#include <QtDBus/QDBusInterface>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>
#include <QtDBus/QDBusReply>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

namespace {

// The player's name on the bus. Tests take its presence as the sign that the player can be called,
// and its absence as the sign that it is gone.
const QString mprisName = QStringLiteral("org.mpris.MediaPlayer2.orvellaplayer");
const QString mprisPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

QString videoClip()
{
    // A minute of picture and tone. At 15 frames a second, "-g 15" gives a key frame each second,
    // so there is a point to seek to near any position. The title tells this clip from the song in
    // the tests.
    return TestMedia::ensure(QStringLiteral("desktop-video.mp4"),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=160x120:rate=15:duration=60"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:duration=60"),
                              QStringLiteral("-c:v"), QStringLiteral("libx264"),
                              QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                              QStringLiteral("-g"), QStringLiteral("15"),
                              QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
                              QStringLiteral("-metadata"), QStringLiteral("title=Desktop Video")});
}

QString song()
{
    // The three tags are compared word for word in mediaControls(), and the 60 seconds appear
    // there as 60000000 microseconds.
    return TestMedia::ensure(QStringLiteral("desktop-song.mp3"),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=330:duration=60"),
                              QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                              QStringLiteral("-metadata"), QStringLiteral("title=Desktop Song"),
                              QStringLiteral("-metadata"), QStringLiteral("artist=Test Artist"),
                              QStringLiteral("-metadata"), QStringLiteral("album=Test Album")});
}

// Four minutes: long enough to be resumed.
QString longSong()
{
    // rememberedAcrossRestarts() leaves it at 100 of its 240 seconds, well away from both ends.
    return TestMedia::ensure(QStringLiteral("desktop-long.m4a"),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=330:duration=240"),
                              QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"),
                              QStringLiteral("32k"), QStringLiteral("-metadata"), QStringLiteral("title=Long Song")});
}

// A minute of sound in an AVI file written as to a pipe, without its index
// and frame counts.
QString unknownLength()
{
    // "-seekable 0" keeps ffmpeg from going back to fill in the header once the size is known.
    // seekWithoutLength() depends on that gap.
    return TestMedia::ensure(QStringLiteral("desktop-unknown-length.avi"),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=330:duration=60"),
                              QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), QStringLiteral("-f"),
                              QStringLiteral("avi"), QStringLiteral("-seekable"), QStringLiteral("0")});
}

} // namespace

// Stands in for the desktop's screen saver on the private bus and records
// what it is asked.
class ScreenSaverStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    // One entry a call, in order of arrival, such as "Inhibit Orvella Player" or "UnInhibit 1".
    // The tests compare both the texts and their number, so an extra call is noticed too.
    QStringList calls;
    // Not reset between tests, so a test has to read the cookie it was given rather than expect 1.
    uint lastCookie = 0;

public Q_SLOTS:
    // The slot's name and types are its D-Bus signature, since the object is registered with its
    // slots exported. Renaming it would hide it from the player.
    uint Inhibit(const QString &application, const QString &reason)
    {
        Q_UNUSED(reason)
        calls.append(QStringLiteral("Inhibit ") + application);
        // Counts up before returning, so the first cookie is 1 and later requests get different
        // ones.
        return ++lastCookie;
    }
    // Takes whatever cookie comes and writes it down; whether it is the right one is for the test
    // to compare.
    void UnInhibit(uint cookie) { calls.append(QStringLiteral("UnInhibit %1").arg(cookie)); }
};

// Collects PropertiesChanged and Seeked from the player.
class SignalLog : public QObject
{
    Q_OBJECT

public:
    // One map per announcement, oldest first. Tests clear it just before the step they want to
    // observe.
    QList<QVariantMap> changes;
    // Positions in microseconds, as MPRIS counts them.
    QList<qlonglong> seeks;

    // Looks through everything since the last clear, so an announcement from an earlier step also
    // counts if the list was not cleared.
    bool changed(const QString &property) const
    {
        for (const QVariantMap &change : changes) {
            if (change.contains(property))
                return true;
        }
        return false;
    }
    // The value last announced for `property`: other properties may be
    // announced after it while the player is still busy with its media.
    QVariant lastValue(const QString &property) const
    {
        // Goes from the newest back. With LoopStatus None, then LoopStatus Track, then Metadata in
        // the list, asking for LoopStatus gives Track.
        for (auto change = changes.crbegin(); change != changes.crend(); ++change) {
            if (change->contains(property))
                return change->value(property);
        }
        // An invalid value reads as false or as an empty string, which can equal an expected
        // "off". Callers therefore wait for changed() first.
        return QVariant();
    }

public Q_SLOTS:
    void propertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
    {
        // Changes of other interfaces on the same object, such as the root one, are dropped. The
        // signal's third argument, the names sent without values, is not used.
        if (interface == playerInterface)
            changes.append(changed);
    }
    void seeked(qlonglong position) { seeks.append(position); }
};

class tst_DesktopIntegration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Qt Test runs these in the order declared here, and what the player saved in one test is
    // still there for the next.
    void mediaControls();
    void playerctl();
    void rate();
    void seekWithoutLength();
    void rememberedAcrossRestarts();
    void screenSaver();
    void oneWindow();
    void loopStatus_data();
    void loopStatus();
    void shuffle();
    void twoStartsAtOnce();
    void namesAsTyped();
    void noSessionBus();

private:
    bool startPlayer(QProcess &process, const QStringList &arguments);
    QVariant property(const QString &name);
    void setProperty(const QString &name, const QVariant &value);
    // Position gained per wall-clock time over `milliseconds`.
    double positionRatio(int milliseconds);
    QString playerctlRun(const QStringList &arguments);
    void stopPlayer(QProcess &process);

    // Home, configuration, cache and runtime folder of the player under test. Declared before the
    // processes, so it is removed after they are destroyed.
    QTemporaryDir m_home;
    QProcess m_bus;
    QString m_address;
    // Built once in initTestCase() and given to each player by startPlayer(). noSessionBus()
    // changes a copy.
    QProcessEnvironment m_environment;
    QProcess m_player;
    // The class has no default constructor; an empty name gives an unconnected object until
    // initTestCase() assigns the real one.
    QDBusConnection m_connection{QString()};
    ScreenSaverStandIn m_screenSaver;
    SignalLog m_log;
};

void tst_DesktopIntegration::initTestCase()
{
    // PLAYER_PATH is a string set by the build. A missing program or an empty path from one of the
    // media makers ends the run here, before any test waits in vain.
    QVERIFY(QFile::exists(QStringLiteral(PLAYER_PATH)));
    QVERIFY(!videoClip().isEmpty());
    QVERIFY(!song().isEmpty());
    QVERIFY(!longSong().isEmpty());
    QVERIFY(!unknownLength().isEmpty());
    // The player opens a real window and needs a display, though this test program does not.
    QVERIFY(!qEnvironmentVariableIsEmpty("DISPLAY"));
    // A skip in initTestCase() skips all tests of the class. It comes before the bus is started.
    if (qEnvironmentVariableIsEmpty("ORVELLA_TEST_NETNS"))
        QSKIP("needs the loopback-only network namespace of with-test-services.sh");
    QVERIFY(m_home.isValid());

    // "--nofork" keeps the daemon a direct child, so that cleanupTestCase() can end it through
    // m_bus. "--print-address=1" writes its address to standard output, where it is read below.
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                QStringLiteral("--print-address=1")});
    QVERIFY(m_bus.waitForStarted());
    // Waits for a whole line, so that half an address is never taken; trimming then removes the
    // line end.
    QTRY_VERIFY_WITH_TIMEOUT(m_bus.canReadLine(), 20000);
    m_address = QString::fromUtf8(m_bus.readLine()).trimmed();
    // The name "test" belongs to this program's own list of connections, and cleanupTestCase()
    // must use the same one to disconnect.
    m_connection = QDBusConnection::connectToBus(m_address, QStringLiteral("test"));
    QVERIFY(m_connection.isConnected());

    // The object is registered before the service name, so whoever sees the name on the bus also
    // finds the object behind it.
    QVERIFY(m_connection.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &m_screenSaver,
                                        QDBusConnection::ExportAllSlots));
    QVERIFY(m_connection.registerService(QStringLiteral("org.freedesktop.ScreenSaver")));
    // The empty service name accepts the signal from any sender on this path. The subscription can
    // thus be made before a player exists and holds for each one started later.
    QVERIFY(m_connection.connect(QString(), mprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"), &m_log,
                                 SLOT(propertiesChanged(QString, QVariantMap, QStringList))));
    QVERIFY(m_connection.connect(QString(), mprisPath, playerInterface, QStringLiteral("Seeked"), &m_log,
                                 SLOT(seeked(qlonglong))));

    // Starts from the real environment, for the display and library paths, and then redirects the
    // folders, so that the user's own settings are neither read nor changed.
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("HOME"), m_home.path());
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/config"));
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.path() + QStringLiteral("/cache"));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path() + QStringLiteral("/runtime"));
    QVERIFY(QDir().mkpath(m_home.path() + QStringLiteral("/runtime")));
    // The XDG base directory specification asks for a runtime directory that only its owner can
    // enter.
    QFile::setPermissions(m_home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Possible only now that the bus has told its address. Without it the player would appear on
    // the user's own session bus, where m_connection does not look.
    m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
}

// Runs before each test function and also before each row of a table, so records never carry over
// from one to the next.
void tst_DesktopIntegration::init()
{
    m_screenSaver.calls.clear();
    m_log.changes.clear();
    m_log.seeks.clear();
}

void tst_DesktopIntegration::cleanup()
{
    // The rows of a table share one player.
    const QByteArray function = QTest::currentTestFunction();
    // The tag must name the last row that loopStatus_data() makes. If the order of the rows
    // changes and this does not, the player is stopped too early or kept for the next test. After
    // a failed row the player is stopped at once, and the next row starts a new one.
    if (function == "loopStatus" && !QTest::currentTestFailed()) {
        const QByteArray row = QTest::currentDataTag();
        if (row != "Playlist to Track")
            return;
    }
    stopPlayer(m_player);
    // Calls the player made before it ended are answered now, not during
    // the next test: they come before its name leaves the bus.
    QTRY_VERIFY_WITH_TIMEOUT(!m_connection.interface()->isServiceRegistered(mprisName), 20000);
    // Handles what is already queued, so that late calls and signals are recorded before init()
    // clears the records.
    QCoreApplication::processEvents();
}

void tst_DesktopIntegration::cleanupTestCase()
{
    // The connection closes once the last object referring to it is gone, so the member is
    // replaced before the disconnect by name. The bus itself ends last.
    m_connection = QDBusConnection(QString());
    QDBusConnection::disconnectFromBus(QStringLiteral("test"));
    m_bus.terminate();
    m_bus.waitForFinished(5000);
}

bool tst_DesktopIntegration::startPlayer(QProcess &process, const QStringList &arguments)
{
    // The working directory is the media folder, which lets oneWindow() pass a bare file name.
    process.setProcessEnvironment(m_environment);
    process.setWorkingDirectory(TestMedia::dataDirectory());
    process.start(QStringLiteral(PLAYER_PATH), arguments);
    // True means that the process runs, not that it is on the bus yet; callers wait for its name
    // or its status after this.
    return process.waitForStarted(10000);
}

void tst_DesktopIntegration::stopPlayer(QProcess &process)
{
    ProcessGuard::stop(process);
}

QVariant tst_DesktopIntegration::property(const QString &name)
{
    QDBusMessage call = QDBusMessage::createMethodCall(mprisName, mprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                       QStringLiteral("Get"));
    call << playerInterface << name;
    // A busy player answers late rather than never.
    const QDBusMessage reply = m_connection.call(call, QDBus::Block, 20000);
    // No player, an error reply or an unknown property gives an invalid value, read as "", 0 or
    // false. That lets a test poll before the player is on the bus. It also means that a check for
    // false proves little until some other property has answered.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return QVariant();
    // Get wraps its result in a D-Bus variant, which is taken off here.
    QVariant value = reply.arguments().constFirst().value<QDBusVariant>().variant();
    // A map such as Metadata arrives still packed, as QtDBus does not unpack nested containers by
    // itself. This reads them all as string-to-value maps, so a property of another container type
    // would need its own case.
    if (value.canConvert<QDBusArgument>()) {
        QVariantMap map;
        value.value<QDBusArgument>() >> map;
        return map;
    }
    return value;
}

void tst_DesktopIntegration::setProperty(const QString &name, const QVariant &value)
{
    QDBusMessage set = QDBusMessage::createMethodCall(mprisName, mprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    // Set expects a variant as its third argument. A bare value would be sent with its own type
    // and not match the method's signature.
    set << playerInterface << name << QVariant::fromValue(QDBusVariant(value));
    // Blocks until the player has answered, so a following read sees the outcome. The reply is not
    // examined: a refusal shows only when the property is read back.
    m_connection.call(set, QDBus::Block, 20000);
}

double tst_DesktopIntegration::positionRatio(int milliseconds)
{
    QElapsedTimer wall;
    const qlonglong start = property(QStringLiteral("Position")).toLongLong();
    wall.start();
    QTest::qWait(milliseconds);
    const qlonglong end = property(QStringLiteral("Position")).toLongLong();
    // Position is in microseconds and the timer in milliseconds, hence the division by 1000. A
    // gain of 6000000 in 3000 ms gives 6000 / 3000 = 2. The measured time is used rather than the
    // requested one, since the wait and the second reply may take longer.
    return double(end - start) / 1000.0 / double(wall.elapsed());
}

QString tst_DesktopIntegration::playerctlRun(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    process.setProcessEnvironment(environment);
    // playerctl selects a player by the last part of its bus name, so this must agree with
    // mprisName.
    process.start(QStringLiteral("playerctl"), QStringList{QStringLiteral("-p"), QStringLiteral("orvellaplayer")} + arguments);
    // Failing to start ends here too, with a text that matches no expected answer. The test's
    // event loop stands still during this wait, so signals sent meanwhile reach m_log only at the
    // next QTRY or qWait.
    if (!process.waitForFinished(15000))
        return QStringLiteral("<timeout>");
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void tst_DesktopIntegration::mediaControls()
{
    QVERIFY(startPlayer(m_player, {song()}));
    QTRY_VERIFY_WITH_TIMEOUT(m_connection.interface()->isServiceRegistered(mprisName), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"), 20000);

    // The root interface tells who the player is.
    QDBusInterface root(mprisName, mprisPath, QStringLiteral("org.mpris.MediaPlayer2"), m_connection);
    QCOMPARE(root.property("Identity").toString(), QStringLiteral("Orvella Player"));
    QCOMPARE(root.property("DesktopEntry").toString(), QStringLiteral("com.orvella.OrvellaPlayer"));
    QVERIFY(root.property("CanQuit").toBool());
    QVERIFY(root.property("CanRaise").toBool());
    QCOMPARE(root.property("SupportedUriSchemes").toStringList(), QStringList{QStringLiteral("file")});
    QVERIFY(root.property("SupportedMimeTypes").toStringList().contains(QStringLiteral("audio/mpeg")));

    // Metadata of the current media: its tags, and its length. The engine
    // first estimates an MP3's length from its bit rate and corrects it as it
    // plays; the corrected length is announced too.
    QTRY_VERIFY_WITH_TIMEOUT(property(QStringLiteral("Metadata")).toMap().contains(QStringLiteral("xesam:artist")),
                             20000);
    // 60 seconds in microseconds, with less than one second of difference allowed.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:length")).toLongLong()
                                  - 60000000)
                             < 1000000, 20000);
    // One copy taken after both waits, so that the checks below look at the same finished state.
    const QVariantMap metadata = property(QStringLiteral("Metadata")).toMap();
    QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Desktop Song"));
    QCOMPARE(metadata.value(QStringLiteral("xesam:url")).toString(), QUrl::fromLocalFile(song()).toString());
    QCOMPARE(metadata.value(QStringLiteral("xesam:artist")).toStringList(), QStringList{QStringLiteral("Test Artist")});
    QCOMPARE(metadata.value(QStringLiteral("xesam:album")).toString(), QStringLiteral("Test Album"));
    // SetPosition has to name the track it means, so the id is kept for the calls below.
    const QString trackId = metadata.value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
    QVERIFY(trackId.startsWith(QLatin1String("/com/orvella/OrvellaPlayer/Track/")));
    QVERIFY(property(QStringLiteral("CanControl")).toBool());
    QVERIFY(property(QStringLiteral("CanPlay")).toBool());
    QVERIFY(property(QStringLiteral("CanPause")).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(property(QStringLiteral("CanSeek")).toBool(), 20000);
    // The song is the only entry, so there is nothing to go on to. OpenUri changes this further
    // down.
    QVERIFY(!property(QStringLiteral("CanGoNext")).toBool());

    QDBusInterface player(mprisName, mprisPath, playerInterface, m_connection);
    // Pause: the status changes and is announced.
    player.call(QStringLiteral("Pause"));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_log.changed(QStringLiteral("PlaybackStatus")), 20000);
    // Without this the announcement of the pause would also satisfy the check after PlayPause.
    m_log.changes.clear();
    player.call(QStringLiteral("PlayPause"));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_log.changed(QStringLiteral("PlaybackStatus")), 20000);

    // Seeking: relative and absolute, each followed by Seeked.
    player.call(QStringLiteral("SetPosition"), QVariant::fromValue(QDBusObjectPath(trackId)), qlonglong(30000000));
    QTRY_VERIFY_WITH_TIMEOUT(!m_log.seeks.isEmpty(), 20000);
    // The landing point may be 1.5 seconds off. The position read next gets 2 seconds, because
    // playback goes on between the signal and the read.
    QVERIFY(qAbs(m_log.seeks.last() - 30000000) < 1500000);
    QVERIFY(qAbs(property(QStringLiteral("Position")).toLongLong() - 30000000) < 2000000);
    m_log.seeks.clear();
    player.call(QStringLiteral("Seek"), qlonglong(-20000000));
    QTRY_VERIFY_WITH_TIMEOUT(!m_log.seeks.isEmpty(), 20000);
    // 30 seconds less 20 is 10; the little that played in between falls within the tolerance.
    QVERIFY(qAbs(m_log.seeks.last() - 10000000) < 1500000);
    // A position for another track is ignored.
    m_log.seeks.clear();
    player.call(QStringLiteral("SetPosition"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/other/track"))),
                qlonglong(50000000));
    // Nothing is announced when a call is ignored, so the test gives it a second. Playback is then
    // still near 10 seconds, while an accepted call would have put it past 50; the limit of 20
    // tells them apart.
    QTest::qWait(1000);
    QVERIFY(property(QStringLiteral("Position")).toLongLong() < 20000000);

    // Volume both ways.
    QDBusMessage set = QDBusMessage::createMethodCall(mprisName, mprisPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Set"));
    set << playerInterface << QStringLiteral("Volume") << QVariant::fromValue(QDBusVariant(0.35));
    m_connection.call(set);
    // Compared as whole percents, since the fraction may not come back bit for bit.
    QTRY_COMPARE_WITH_TIMEOUT(qRound(property(QStringLiteral("Volume")).toDouble() * 100), 35, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_log.changed(QStringLiteral("Volume")), 20000);

    // OpenUri appends and plays; the playlist now has a next entry.
    m_log.changes.clear();
    player.call(QStringLiteral("OpenUri"), QUrl::fromLocalFile(videoClip()).toString());
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("xesam:title")).toString(),
                              QStringLiteral("Desktop Video"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(property(QStringLiteral("CanGoNext")).toBool(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_log.changed(QStringLiteral("Metadata")), 20000);
    // The opened video was appended and is the last entry, so Next is expected to come round to
    // the song, and Previous from there to go back to the video.
    player.call(QStringLiteral("Next"));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("xesam:title")).toString(),
                              QStringLiteral("Desktop Song"), 20000);
    player.call(QStringLiteral("Previous"));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("xesam:title")).toString(),
                              QStringLiteral("Desktop Video"), 20000);

    // Stop, then Quit closes the window as closing it does.
    player.call(QStringLiteral("Stop"));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Stopped"), 20000);
    root.call(QStringLiteral("Quit"));
    // Quit must end the process by itself and with code 0, before cleanup() could stop it.
    QVERIFY(m_player.waitForFinished(15000));
    QCOMPARE(m_player.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(!m_connection.interface()->isServiceRegistered(mprisName), 20000);
}

void tst_DesktopIntegration::playerctl()
{
    QVERIFY(startPlayer(m_player, {song()}));
    QTRY_VERIFY_WITH_TIMEOUT(m_connection.interface()->isServiceRegistered(mprisName), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(playerctlRun({QStringLiteral("status")}), QStringLiteral("Playing"), 20000);
    // Polled, because the tags may arrive after playback has begun. Once the title is there, the
    // artist is read without waiting.
    QTRY_COMPARE_WITH_TIMEOUT(playerctlRun({QStringLiteral("metadata"), QStringLiteral("title")}), QStringLiteral("Desktop Song"),
                              20000);
    QCOMPARE(playerctlRun({QStringLiteral("metadata"), QStringLiteral("artist")}), QStringLiteral("Test Artist"));

    playerctlRun({QStringLiteral("play-pause")});
    QTRY_COMPARE_WITH_TIMEOUT(playerctlRun({QStringLiteral("status")}), QStringLiteral("Paused"), 20000);
    playerctlRun({QStringLiteral("play-pause")});
    QTRY_COMPARE_WITH_TIMEOUT(playerctlRun({QStringLiteral("status")}), QStringLiteral("Playing"), 20000);

    playerctlRun({QStringLiteral("position"), QStringLiteral("25")});
    // playerctl counts in seconds, unlike the bus property, so 25 is compared directly.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(playerctlRun({QStringLiteral("position")}).toDouble() - 25) < 2, 20000);

    playerctlRun({QStringLiteral("open"), QUrl::fromLocalFile(videoClip()).toString()});
    QTRY_COMPARE_WITH_TIMEOUT(playerctlRun({QStringLiteral("metadata"), QStringLiteral("title")}),
                              QStringLiteral("Desktop Video"), 20000);
    playerctlRun({QStringLiteral("next")});
    QTRY_COMPARE_WITH_TIMEOUT(playerctlRun({QStringLiteral("metadata"), QStringLiteral("title")}),
                              QStringLiteral("Desktop Song"), 20000);
}

void tst_DesktopIntegration::rate()
{
    QVERIFY(startPlayer(m_player, {videoClip()}));
    QTRY_VERIFY_WITH_TIMEOUT(m_connection.interface()->isServiceRegistered(mprisName), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"), 20000);
    QCOMPARE(property(QStringLiteral("MinimumRate")).toDouble(), 0.25);
    QCOMPARE(property(QStringLiteral("MaximumRate")).toDouble(), 4.0);
    QCOMPARE(property(QStringLiteral("Rate")).toDouble(), 1.0);
    // Lets the first second pass, so that the slow start of playback does not spoil the
    // measurement.
    QTRY_VERIFY_WITH_TIMEOUT(property(QStringLiteral("Position")).toLongLong() > 1000000, 20000);
    // Normal speed on this machine now is the yardstick.
    const double normal = positionRatio(3000);
    // Below half speed the machine is too busy for the comparison that follows to mean anything.
    QVERIFY2(normal > 0.5, qPrintable(QString::number(normal)));

    m_log.changes.clear();
    m_log.seeks.clear();
    setProperty(QStringLiteral("Rate"), 2.0);
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("Rate")).toDouble(), 2.0, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(m_log.changed(QStringLiteral("Rate")), 20000);
    // Gives the new speed time to take hold before measuring.
    QTest::qWait(500);
    // About two seconds of the media each second.
    const double fast = positionRatio(3000) / normal;
    qInfo("Rate 2: the position ran %.3f times as fast as at Rate 1", fast);
    // Accepts 1.6 to 2.4. If the yardstick was 0.95 and the position now gains 1.9 per unit of
    // time, the result is 2.
    QVERIFY2(qAbs(fast - 2) < 0.4, qPrintable(QString::number(fast)));
    // Playing fast is no seek.
    QCOMPARE(m_log.seeks.size(), 0);

    // Out of range: refused.
    for (const double refused : {-1.0, 0.1, 8.0}) {
        // Negative, below the minimum of 0.25 and above the maximum of 4. The call has been
        // answered when it returns, so the old rate can be checked at once.
        setProperty(QStringLiteral("Rate"), refused);
        QCOMPARE(property(QStringLiteral("Rate")).toDouble(), 2.0);
        QCOMPARE(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    }
    // 0 is a pause, as MPRIS has it; the speed is kept for when it plays on,
    // and a second 0 changes nothing.
    setProperty(QStringLiteral("Rate"), 0.0);
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"), 20000);
    QCOMPARE(property(QStringLiteral("Rate")).toDouble(), 2.0);
    // Taken while paused, so the comparison after the second 0 can be exact: neither playback nor
    // a seek may have moved it.
    const qlonglong paused = property(QStringLiteral("Position")).toLongLong();
    setProperty(QStringLiteral("Rate"), 0.0);
    QTest::qWait(1000);
    QCOMPARE(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    QCOMPARE(property(QStringLiteral("Position")).toLongLong(), paused);
    QDBusInterface(mprisName, mprisPath, playerInterface, m_connection).call(QStringLiteral("Play"));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"), 20000);
    QCOMPARE(property(QStringLiteral("Rate")).toDouble(), 2.0);

    // The lower limit itself is allowed.
    setProperty(QStringLiteral("Rate"), 0.25);
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("Rate")).toDouble(), 0.25, 20000);
}

void tst_DesktopIntegration::seekWithoutLength()
{
    // Written as to a pipe: the engine can seek in it but never learns its
    // length.
    QVERIFY(startPlayer(m_player, {unknownLength()}));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(property(QStringLiteral("CanSeek")).toBool(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(property(QStringLiteral("Position")).toLongLong() > 0, 20000);
    // The key must be absent altogether rather than present with a zero length.
    QVERIFY(!property(QStringLiteral("Metadata")).toMap().contains(QStringLiteral("mpris:length")));

    // Forward and back by the offset, each followed by Seeked; before the
    // start is the start.
    QDBusInterface player(mprisName, mprisPath, playerInterface, m_connection);
    // Offset and expected landing in microseconds, each row going on from the one before: about 0
    // + 20 = 20 seconds, 20 - 8 = 12, and 12 - 60 = -48, which becomes 0. Changing one offset
    // changes the landings after it.
    const struct {
        qlonglong offset;
        qlonglong landing;
    } seeks[] = {{20000000, 20000000}, {-8000000, 12000000}, {-60000000, 0}};
    for (const auto &seek : seeks) {
        // Cleared each time round, or the wait below would accept the signal of the previous seek.
        m_log.seeks.clear();
        player.call(QStringLiteral("Seek"), seek.offset);
        QTRY_VERIFY_WITH_TIMEOUT(!m_log.seeks.isEmpty(), 20000);
        QVERIFY2(qAbs(m_log.seeks.constLast() - seek.landing) < 1500000, qPrintable(QString::number(m_log.seeks.constLast())));
        QVERIFY2(qAbs(property(QStringLiteral("Position")).toLongLong() - seek.landing) < 2000000,
                 qPrintable(QString::number(property(QStringLiteral("Position")).toLongLong())));
    }
    // Seeking to before the start must not stop or pause playback.
    QCOMPARE(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
}

void tst_DesktopIntegration::rememberedAcrossRestarts()
{
    // Lies under the XDG_CONFIG_HOME given to the player in initTestCase().
    const QString settingsFile = m_home.path() + QStringLiteral("/config/Orvella/orvellaplayer.ini");
    // Earlier tests left their files in the list of recent ones; the comparison at the end needs
    // it to start out empty. No player is running at this point that could write it again.
    QFile::remove(settingsFile);

    // Left at 1:40 when the player ends...
    QVERIFY(startPlayer(m_player, {longSong()}));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(property(QStringLiteral("CanSeek")).toBool(), 20000);
    const QString trackId =
        property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path();
    QDBusInterface player(mprisName, mprisPath, playerInterface, m_connection);
    // 100000000 microseconds are the 1:40 meant above.
    player.call(QStringLiteral("SetPosition"), QVariant::fromValue(QDBusObjectPath(trackId)), qlonglong(100000000));
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(property(QStringLiteral("Position")).toLongLong() - 100000000) < 2000000, 20000);
    // (Asked to end by a signal, as the session does when it ends.)
    m_player.terminate();
    QVERIFY(m_player.waitForFinished(15000));
    QCOMPARE(m_player.exitCode(), 0);
    // A second start while the first player is still there would hand its file over and end, as
    // oneWindow() shows.
    QTRY_VERIFY_WITH_TIMEOUT(!m_connection.interface()->isServiceRegistered(mprisName), 20000);

    // ... the next start opens it there, and lists it among the recent files.
    QVERIFY(startPlayer(m_player, {longSong()}));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"), 20000);
    // From the beginning, ten seconds of playing would not get near 1:40, so this passes only if
    // the position was restored.
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(property(QStringLiteral("Position")).toLongLong() - 100000000) < 1000000, 10000);
    player.call(QStringLiteral("OpenUri"), QUrl::fromLocalFile(song()).toString());
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("xesam:title")).toString(),
                              QStringLiteral("Desktop Song"), 20000);
    // The player is ended before its settings file is read, so that nothing is written to it
    // meanwhile.
    stopPlayer(m_player);

    QSettings file(settingsFile, QSettings::IniFormat);
    // The list is kept as JSON text inside one INI value.
    const QJsonArray recent = QJsonDocument::fromJson(file.value(QStringLiteral("Player/recentFiles")).toString().toUtf8()).array();
    // Newest first. The long song was opened in both runs but is listed once.
    QCOMPARE(recent.toVariantList(), (QVariantList{song(), longSong()}));
}

void tst_DesktopIntegration::screenSaver()
{
    // Audio only: the screen may blank.
    QVERIFY(startPlayer(m_player, {song()}));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"), 20000);
    // Leaves time for an unwanted request to arrive; the wait also runs the event loop that would
    // record it.
    QTest::qWait(2000);
    QCOMPARE(m_screenSaver.calls, QStringList());

    // Video: held off while it plays, released on pause, held again on play.
    QDBusInterface player(mprisName, mprisPath, playerInterface, m_connection);
    player.call(QStringLiteral("OpenUri"), QUrl::fromLocalFile(videoClip()).toString());
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.calls, QStringList{QStringLiteral("Inhibit Orvella Player")}, 20000);
    // Kept because a second Inhibit below raises lastCookie, while the release on pause has to
    // name this first one.
    const uint first = m_screenSaver.lastCookie;
    player.call(QStringLiteral("Pause"));
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.calls.size(), 2, 20000);
    QCOMPARE(m_screenSaver.calls.at(1), QStringLiteral("UnInhibit %1").arg(first));
    player.call(QStringLiteral("Play"));
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.calls.size(), 3, 20000);
    QCOMPARE(m_screenSaver.calls.at(2), QStringLiteral("Inhibit Orvella Player"));

    // From one video to the next the request holds: the engine's output
    // going and coming between them is no reason to let the screen blank.
    const auto trackId = [this] {
        // Tells two entries apart even when they are the same file, where title and address would
        // be equal.
        return property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("mpris:trackid"))
            .value<QDBusObjectPath>().path();
    };
    const QString firstVideo = trackId();
    QVERIFY(!firstVideo.isEmpty());
    player.call(QStringLiteral("OpenUri"), QUrl::fromLocalFile(videoClip()).toString());
    QTRY_VERIFY_WITH_TIMEOUT(trackId() != firstVideo, 20000);
    // A release and a new request between the videos would show up within this time as a fourth
    // and fifth call.
    QTest::qWait(3000);
    QCOMPARE(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    QCOMPARE(m_screenSaver.calls.size(), 3);

    // Quitting releases it.
    QDBusInterface(mprisName, mprisPath, QStringLiteral("org.mpris.MediaPlayer2"), m_connection)
        .call(QStringLiteral("Quit"));
    QVERIFY(m_player.waitForFinished(15000));
    // The process may be gone before its last call has been handled here, hence the wait. The
    // cookie is that of the second request, the one still open.
    QTRY_COMPARE_WITH_TIMEOUT(m_screenSaver.calls.size(), 4, 20000);
    QCOMPARE(m_screenSaver.calls.at(3), QStringLiteral("UnInhibit %1").arg(m_screenSaver.lastCookie));
}

void tst_DesktopIntegration::oneWindow()
{
    QVERIFY(startPlayer(m_player, {song()}));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"), 20000);
    QVERIFY(!property(QStringLiteral("CanGoNext")).toBool());

    // A second start names a file relative to its own working directory.
    QProcess second;
    // Declared after its process and so destroyed first, which also covers a check that fails and
    // leaves the function early.
    const ProcessGuard secondGuard(second);
    QVERIFY(startPlayer(second, {QFileInfo(videoClip()).fileName()}));
    // The second process passes its file to the first and ends by itself, without an error.
    QVERIFY(second.waitForFinished(15000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("xesam:title")).toString(),
                              QStringLiteral("Desktop Video"), 20000);
    QVERIFY(property(QStringLiteral("CanGoNext")).toBool());
    // Only the first window is on the bus.
    const QStringList names = m_connection.interface()->registeredServiceNames().value();
    QCOMPARE(names.filter(QStringLiteral("org.mpris.MediaPlayer2.")).size(), 1);

    // Without a file the second start only raises the window.
    QProcess third;
    const ProcessGuard thirdGuard(third);
    QVERIFY(startPlayer(third, {}));
    QVERIFY(third.waitForFinished(15000));
    QCOMPARE(third.exitCode(), 0);

    // Once the window is gone (even killed, leaving its socket behind), the
    // next start opens a window of its own.
    m_player.kill();
    // A killed player has no chance to tidy up, which is the case wanted here.
    QVERIFY(m_player.waitForFinished(20000));
    QTRY_VERIFY_WITH_TIMEOUT(!m_connection.interface()->isServiceRegistered(mprisName), 20000);
    QVERIFY(startPlayer(m_player, {song()}));
    QTRY_VERIFY_WITH_TIMEOUT(m_connection.interface()->isServiceRegistered(mprisName), 20000);
    // Still running after its name appeared on the bus: it did not mistake the leftover socket for
    // a live window and hand its file over.
    QVERIFY(m_player.state() == QProcess::Running);
}

void tst_DesktopIntegration::loopStatus_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");

    const QStringList statuses{QStringLiteral("None"), QStringLiteral("Track"), QStringLiteral("Playlist")};
    for (const QString &from : statuses) {
        // Three statuses, each paired with the two others, give six rows. The last is "Playlist to
        // Track", the tag that cleanup() waits for before it stops the shared player.
        for (const QString &to : statuses) {
            if (from != to)
                QTest::newRow(qPrintable(from + QStringLiteral(" to ") + to)) << from << to;
        }
    }
}

void tst_DesktopIntegration::loopStatus()
{
    QFETCH(QString, from);
    QFETCH(QString, to);

    // True for the first row and after a failed one; other rows go on with the same player.
    if (m_player.state() == QProcess::NotRunning) {
        QVERIFY(startPlayer(m_player, {song()}));
        QTRY_VERIFY_WITH_TIMEOUT(m_connection.interface()->isServiceRegistered(mprisName), 20000);
    }
    // Through a real client, each way, and read back over the bus.
    playerctlRun({QStringLiteral("loop"), from});
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("LoopStatus")).toString(), from, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(playerctlRun({QStringLiteral("loop")}), from, 20000);
    // Cleared once the starting status is confirmed, so what is recorded from here on belongs to
    // the change being tested.
    m_log.changes.clear();
    playerctlRun({QStringLiteral("loop"), to});
    QTRY_COMPARE_WITH_TIMEOUT(playerctlRun({QStringLiteral("loop")}), to, 20000);
    QCOMPARE(property(QStringLiteral("LoopStatus")).toString(), to);
    // Waits, since the announcement may still be queued after playerctlRun(). The value is then
    // taken from the last announcement of this property, not from the last of any kind.
    QTRY_VERIFY_WITH_TIMEOUT(m_log.changed(QStringLiteral("LoopStatus")), 20000);
    QCOMPARE(m_log.lastValue(QStringLiteral("LoopStatus")).toString(), to);
}

void tst_DesktopIntegration::shuffle()
{
    const QString settingsFile = m_home.path() + QStringLiteral("/config/Orvella/orvellaplayer.ini");
    if (m_player.state() == QProcess::NotRunning) {
        QVERIFY(startPlayer(m_player, {song(), videoClip()}));
        QTRY_VERIFY_WITH_TIMEOUT(m_connection.interface()->isServiceRegistered(mprisName), 20000);
    }
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"), 20000);
    // The mode is remembered between starts, so it is set to off first. Otherwise the first "on"
    // might be no change and would not be announced.
    playerctlRun({QStringLiteral("shuffle"), QStringLiteral("Off")});
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("Shuffle")).toBool(), false, 20000);

    // On through a real client, off by the property itself: each change read
    // back, announced, and remembered for the next start.
    for (const bool on : {true, false}) {
        m_log.changes.clear();
        if (on)
            playerctlRun({QStringLiteral("shuffle"), QStringLiteral("On")});
        else
            setProperty(QStringLiteral("Shuffle"), false);
        QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("Shuffle")).toBool(), on, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(playerctlRun({QStringLiteral("shuffle")}), on ? QStringLiteral("On") : QStringLiteral("Off"),
                                  20000);
        // Has to come before lastValue(): with nothing announced, that would read as false and
        // pass for "off".
        QTRY_VERIFY_WITH_TIMEOUT(m_log.changed(QStringLiteral("Shuffle")), 20000);
        QCOMPARE(m_log.lastValue(QStringLiteral("Shuffle")).toBool(), on);
        // The settings are opened anew at each try, so a write by the player is picked up as soon
        // as it happens.
        QTRY_COMPARE_WITH_TIMEOUT(QSettings(settingsFile, QSettings::IniFormat).value(QStringLiteral("Player/shuffle")).toBool(), on,
                                  20000);
    }

    // A change that is none says nothing.
    m_log.changes.clear();
    setProperty(QStringLiteral("Shuffle"), false);
    // The loop ended with shuffle off, so this set changes nothing; half a second is given for an
    // unwanted announcement to arrive.
    QTest::qWait(500);
    QVERIFY(!m_log.changed(QStringLiteral("Shuffle")));
}

void tst_DesktopIntegration::twoStartsAtOnce()
{
    // Started together, with different files: one window holds both.
    QProcess other;
    const ProcessGuard otherGuard(other);
    // Neither start waits for the other, so either process may end up with the window.
    QVERIFY(startPlayer(m_player, {song()}));
    QVERIFY(startPlayer(other, {videoClip()}));
    QTRY_VERIFY_WITH_TIMEOUT(m_player.state() == QProcess::NotRunning || other.state() == QProcess::NotRunning,
                             40000);
    // Sorts out which one ended. If the other process won, m_player is the one that ended and
    // "window" refers to the other. Should both have ended, the check of the window's state below
    // fails.
    QProcess &ended = m_player.state() == QProcess::NotRunning ? m_player : other;
    QProcess &window = m_player.state() == QProcess::NotRunning ? other : m_player;
    QCOMPARE(ended.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended.exitCode(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(m_connection.interface()->isServiceRegistered(mprisName), 20000);
    // A next entry shows that the file of the process that ended reached the window.
    QTRY_VERIFY_WITH_TIMEOUT(property(QStringLiteral("CanGoNext")).toBool(), 20000);
    QCOMPARE(window.state(), QProcess::Running);
    const QStringList names = m_connection.interface()->registeredServiceNames().value();
    QCOMPARE(names.filter(QStringLiteral("org.mpris.MediaPlayer2.")).size(), 1);
    // cleanup() stops m_player and then waits for the bus name to go, which cannot happen while
    // the other process holds it.
    stopPlayer(other);
}

void tst_DesktopIntegration::namesAsTyped()
{
    // File names that read like URLs, given together: both play.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The tags are copied with the contents, so the titles still tell which of the two files
    // plays.
    QVERIFY(QFile::copy(song(), folder.filePath(QStringLiteral("a:b.mp3"))));
    QVERIFY(QFile::copy(videoClip(), folder.filePath(QStringLiteral("c d.mp4"))));
    // Ended before its folder goes.
    const ProcessGuard guard(m_player);
    // Started by hand, because startPlayer() would set the media folder as working directory and
    // these names exist only in the temporary one.
    m_player.setWorkingDirectory(folder.path());
    m_player.setProcessEnvironment(m_environment);
    m_player.start(QStringLiteral(PLAYER_PATH), {QStringLiteral("a:b.mp3"), QStringLiteral("c d.mp4")});
    QVERIFY(m_player.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("xesam:title")).toString(),
                              QStringLiteral("Desktop Song"), 20000);
    QCOMPARE(property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("xesam:url")).toString(),
             QUrl::fromLocalFile(folder.filePath(QStringLiteral("a:b.mp3"))).toString());
    // The second name was accepted as an entry of its own.
    QTRY_VERIFY_WITH_TIMEOUT(property(QStringLiteral("CanGoNext")).toBool(), 20000);
    // Whatever mode an earlier test left remembered, Next goes on.
    playerctlRun({QStringLiteral("loop"), QStringLiteral("Playlist")});
    // Next is sent only once the new mode is in force.
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("LoopStatus")).toString(), QStringLiteral("Playlist"), 20000);
    QDBusInterface(mprisName, mprisPath, playerInterface, m_connection).call(QStringLiteral("Next"));
    QTRY_COMPARE_WITH_TIMEOUT(property(QStringLiteral("Metadata")).toMap().value(QStringLiteral("xesam:title")).toString(),
                              QStringLiteral("Desktop Video"), 20000);
}

void tst_DesktopIntegration::noSessionBus()
{
    // Nothing listens at the address: the player still plays, and says once
    // that it has no session bus.
    QProcessEnvironment environment = m_environment;
    // No socket is ever made at this path, so connecting fails. A missing variable would be
    // another case, as the library may then look for a bus by other means.
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       QStringLiteral("unix:path=%1/no-bus").arg(m_home.path()));
    // Set by hand, since startPlayer() would put back the environment with the working bus.
    m_player.setProcessEnvironment(environment);
    m_player.setWorkingDirectory(TestMedia::dataDirectory());
    m_player.start(QStringLiteral(PLAYER_PATH), {videoClip()});
    QVERIFY(m_player.waitForStarted(10000));
    QByteArray output;
    // Without a bus the properties cannot be asked, so the player's output shows that the media
    // opened. Reading empties the buffer, so each try adds to what came before and a text split
    // between two reads is still found.
    QTRY_VERIFY_WITH_TIMEOUT((output += m_player.readAllStandardOutput()).contains("media changed"), 20000);
    // Gives later attempts to reach the bus time to print a second message, which the count below
    // would reveal.
    QTest::qWait(3000);
    output += m_player.readAllStandardOutput();
    QCOMPARE(output.count("No session bus"), 1);
    // The screen saver is reached over the same bus, but its absence must not be reported as a
    // separate problem.
    QVERIFY(!output.contains("screen saver"));
    QCOMPARE(m_player.state(), QProcess::Running);
}

// No window is opened by the test itself; the core event loop is enough for the processes and
// D-Bus.
QTEST_GUILESS_MAIN(tst_DesktopIntegration)

#include "tst_desktopintegration.moc"
