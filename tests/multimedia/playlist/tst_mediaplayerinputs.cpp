/*
 * Runs a real MediaPlayer on inputs it has to refuse, such as devices, pipes and listening
 * addresses from a playlist, beside ordinary ones it has to play. initTestCase() fills one folder
 * that every test shares, and the data functions build their rows from its paths. A refusal shows
 * in two ways: the unableToPlay signal names the input, and the rest of the playlist still loads.
 * Two probes look past the player at the system itself, one for a reader on the FIFO, the other
 * for a bound UDP port.
 */
#include "enginetest.h"
#include "httpserver.h"
#include "playlistfixture.h"
#include "testsubtitles.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpSocket>
#include <QtNetwork/QUdpSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using Korvo::MediaPlayer;

namespace {

// How a location reaches the item.
enum Road {
    // Named on the command line alone.
    PlayPath,
    // Chosen in a dialog, dropped, or handed over by a later start.
    AppendUrl,
    // Named by a playlist file that is opened.
    PlaylistEntry,
};

// Whether anybody holds `fifo` open for reading: a writer that does not
// wait is refused while nobody does.
bool hasReader(const QString &fifo)
{
    // Without O_NONBLOCK this open would itself wait until a reader came, and the test would hang
    // on the very pipe it is checking.
    const int descriptor = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor >= 0) {
        ::close(descriptor);
        return true;
    }
    // ENXIO is the one error that means nobody is reading. Other failures, such as ENOENT for a
    // FIFO that is missing, count as a reader, so a broken setup makes the `!hasReader()` checks
    // fail instead of passing unnoticed.
    return errno != ENXIO;
}

// Whether a UDP socket of this machine is bound to `port`, on any address.
bool udpPortBound(quint16 port)
{
    // The kernel prints ports as four upper-case hex digits, so the number is brought into that
    // form first: 5004 becomes "138C", and 80 becomes "0050".
    const QByteArray hex = QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    for (const char *table : {"/proc/net/udp", "/proc/net/udp6"}) {
        QFile file(QString::fromLatin1(table));
        // A system without IPv6 has no udp6 table; that one is then skipped and the other still
        // counts.
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            // simplified() strips the padding, which leaves the slot number as field 0 and the
            // local address as field 1, for example "0100007F:138C". The colon in the comparison
            // ties the match to the port, and the remote address in field 2 is not looked at. The
            // heading line has no such ending and falls through.
            const QList<QByteArray> fields = line.simplified().split(' ');
            if (fields.size() > 1 && fields.at(1).endsWith(':' + hex))
                return true;
        }
    }
    return false;
}

// Port 0 lets the system choose a free port. The probe closes on return, so the number is free
// again but not reserved, which is why listeningAddresses() checks it once more before it starts a
// player.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress(QHostAddress::LocalHost), 0);
    return probe.localPort();
}

} // namespace

// Lets a Road travel through QTest::addColumn() and QFETCH. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Road)

class tst_MediaPlayerInputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void localFiles_data();
    void localFiles();
    void engineOptionsIgnored_data();
    void engineOptionsIgnored();
    void listeningAddresses_data();
    void listeningAddresses();

private:
    // Lives as long as the test object, so files written for one row are still there for the next,
    // and rows that use the same name overwrite each other's file.
    PlaylistFolder m_folder;
    // Stays -1 until initTestCase() has made the socket, so that cleanupTestCase() can tell
    // whether there is anything to close.
    int m_socket = -1;
};

// When a check fails here, QtTest runs none of the test functions, so they can take the whole
// folder for granted.
void tst_MediaPlayerInputs::initTestCase()
{
    keepEnginePluginsLoaded();
    QVERIFY(m_folder.isValid());
    QVERIFY(!TestMedia::clip().isEmpty());
    const QDir folder(m_folder.path());
    QVERIFY(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("fifo.ogg"))).constData(), 0600) == 0);
    m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    // Zeroed as a whole: the copy below leaves the last byte of sun_path alone, so the path is
    // terminated however long it is.
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ::strncpy(address.sun_path, QFile::encodeName(folder.filePath(QStringLiteral("socket.ogg"))).constData(),
              sizeof address.sun_path - 1);
    QVERIFY(::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    QVERIFY(::listen(m_socket, 1) == 0);
    // The link has a media name and lies in an ordinary folder. Only following it to its target
    // shows that it leads into /proc.
    QVERIFY(QFile::link(QStringLiteral("/proc/self/environ"), folder.filePath(QStringLiteral("environ.ogg"))));
    m_folder.add(QStringLiteral("tone.ogg"), TestMedia::tone());

    // Six one-second segments of sound, and playlists of them with one
    // more segment each.
    const QByteArray head = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n#EXT-X-PLAYLIST-TYPE:VOD\n";
    // The names are relative to hls/, where the playlists lie too, so "../fifo.ogg" below leads
    // back to the pipe in the folder above. In both altered playlists the odd segment is the
    // seventh, after six that play, so a look at the first segment alone would not find it.
    QByteArray segments;
    for (int index = 0; index < 6; ++index) {
        const QString name = QStringLiteral("hls/segment%1.ts").arg(index);
        m_folder.add(name, TestMedia::hlsStream(false) + QStringLiteral("/segment%1.ts").arg(index));
        QVERIFY(QFile::exists(folder.filePath(name)));
        segments += "#EXTINF:1.000000,\nsegment" + QByteArray::number(index) + ".ts\n";
    }
    m_folder.write(QStringLiteral("hls/index.m3u8"), head + segments + "#EXT-X-ENDLIST\n");
    m_folder.write(QStringLiteral("hls/fifo.m3u8"), head + segments + "#EXTINF:1.000000,\n../fifo.ogg\n#EXT-X-ENDLIST\n");
    m_folder.write(QStringLiteral("hls/zero.m3u8"), head + segments + "#EXTINF:1.000000,\n/dev/zero\n#EXT-X-ENDLIST\n");
}

void tst_MediaPlayerInputs::cleanupTestCase()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

// Crosses eleven inputs with three roads, which gives 33 rows with names such as "FIFO, appended".
// The last two inputs must play: they show that a refusal is due to the input and not to the road
// or to HLS as such.
void tst_MediaPlayerInputs::localFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Road>("road");
    QTest::addColumn<bool>("refused");

    const struct {
        const char *name;
        QString path;
        bool refused;
    } inputs[] = {
        {"/proc/self/mem", QStringLiteral("/proc/self/mem"), true},
        {"/proc/self/environ", QStringLiteral("/proc/self/environ"), true},
        {"/sys file", QStringLiteral("/sys/kernel/uevent_seqnum"), true},
        {"/dev/zero", QStringLiteral("/dev/zero"), true},
        {"FIFO", m_folder.filePath(QStringLiteral("fifo.ogg")), true},
        {"UNIX socket", m_folder.filePath(QStringLiteral("socket.ogg")), true},
        {"link to /proc/self/environ", m_folder.filePath(QStringLiteral("environ.ogg")), true},
        {"HLS with a FIFO segment", m_folder.filePath(QStringLiteral("hls/fifo.m3u8")), true},
        {"HLS with a /dev/zero segment", m_folder.filePath(QStringLiteral("hls/zero.m3u8")), true},
        {"regular file", m_folder.filePath(QStringLiteral("tone.ogg")), false},
        {"HLS with its own segments", m_folder.filePath(QStringLiteral("hls/index.m3u8")), false},
    };
    const struct {
        const char *name;
        Road road;
    } roads[] = {{"played", PlayPath}, {"appended", AppendUrl}, {"in a playlist file", PlaylistEntry}};
    for (const auto &input : inputs) {
        for (const auto &road : roads)
            QTest::addRow("%s, %s", input.name, road.name) << input.path << road.road << input.refused;
    }
}

void tst_MediaPlayerInputs::localFiles()
{
    QFETCH(QString, path);
    QFETCH(Road, road);
    QFETCH(bool, refused);

    MediaPlayer player;
    player.setMuted(true);
    // Connected before anything is played, since a spy misses signals sent before it exists.
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
    QStringList expected;
    switch (road) {
    case PlayPath:
        player.play(path);
        break;
    case AppendUrl:
        player.appendMedia(QUrl::fromLocalFile(path).toString());
        player.play(0);
        break;
    case PlaylistEntry:
        // The second entry must survive whatever happens to the first. For /dev/zero the expected
        // list is a.ogg alone, for tone.ogg it is tone.ogg and then a.ogg.
        m_folder.write(QStringLiteral("list.m3u"), "#EXTM3U\n" + path.toUtf8() + "\na.ogg\n");
        player.play(m_folder.filePath(QStringLiteral("list.m3u")));
        expected.append(m_folder.filePath(QStringLiteral("a.ogg")));
        break;
    }
    if (!refused)
        expected.prepend(path);

    QVERIFY(PlaylistInspection::waitForEntries(player, expected.size()));
    QCOMPARE(PlaylistInspection::sources(player), expected);
    if (refused) {
        // The notice a file that cannot be played gets, naming it.
        QTRY_COMPARE(unable.count(), 1);
        QCOMPARE(unable.at(0).at(0).toString(), path);
    } else {
        // A running clock shows that the engine really reads the input; an entry in the list alone
        // would not.
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.time() > 0, 15000);
        QCOMPARE(unable.count(), 0);
    }
    // The engine never opened the pipe (it would wait on it for ever).
    QVERIFY(!hasReader(m_folder.filePath(QStringLiteral("fifo.ogg"))));
    player.stop();
}

// The rows only name secret.srt and clip.mp4; engineOptionsIgnored() creates both before it plays.
void tst_MediaPlayerInputs::engineOptionsIgnored_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("atAddress");

    // A subtitle file that would show as a track of the clip, and a pipe
    // that would hold the engine up as a second input.
    const QByteArray subtitle = QDir(m_folder.path()).filePath(QStringLiteral("secret.srt")).toUtf8();
    const QByteArray pipe = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("fifo.ogg"))).toEncoded();
    // Named by a full file URL because the same M3U text is also served over HTTP, where a
    // relative name would be looked up on the server.
    const QByteArray clip = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("clip.mp4"))).toEncoded();
    const QByteArray m3u = "#EXTM3U\n#EXTINF:5,Clip\n#EXTVLCOPT:sub-file=" + subtitle + "\n#EXTVLCOPT:input-slave="
                           + pipe + "\n" + clip + "\n";
    const QByteArray xspf = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\" "
                            "xmlns:vlc=\"http://www.videolan.org/vlc/playlist/ns/0/\"><trackList><track>"
                            "<location>" + clip + "</location><title>Clip</title>"
                            "<extension application=\"http://www.videolan.org/vlc/playlist/0\">"
                            "<vlc:option>sub-file=" + subtitle + "</vlc:option>"
                            "<vlc:option>input-slave=" + pipe + "</vlc:option>"
                            "</extension></track></trackList></playlist>\n";
    QTest::newRow("#EXTVLCOPT") << QStringLiteral("options.m3u") << m3u << false;
    QTest::newRow("XSPF vlc:option") << QStringLiteral("options.xspf") << xspf << false;
    QTest::newRow("#EXTVLCOPT, playlist at an address") << QStringLiteral("options.m3u") << m3u << true;
}

void tst_MediaPlayerInputs::engineOptionsIgnored()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, atAddress);

    m_folder.add(QStringLiteral("clip.mp4"), TestMedia::clip());
    QVERIFY(TestSubtitles::write(QDir(m_folder.path()).filePath(QStringLiteral("secret.srt")),
                                 QStringLiteral("Secret")));
    m_folder.write(name, content);
    // Declared ahead of the player and so destroyed after it: the server is there for as long as
    // the player may ask. Rows that play a local file start it too but send it no request.
    HttpServer server;
    server.setHandler([content](const HttpRequest &, QTcpSocket *socket) {
        HttpServer::respond(socket, content, "audio/x-mpegurl");
    });
    QVERIFY(server.start());

    MessageLog log;
    MediaPlayer player;
    player.setMuted(true);
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
    if (atAddress) {
        player.appendMedia(server.url(QLatin1Char('/') + name).toString());
        player.play(0);
    } else {
        player.play(m_folder.filePath(name));
    }
    QTRY_COMPARE_WITH_TIMEOUT(player.source(), m_folder.filePath(QStringLiteral("clip.mp4")), 15000);
    // More than a second of playback gives the engine time to add a subtitle track or a second
    // input before the checks below find none.
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.time() > 1000, 15000);
    // Both lists call the entry "Clip", so this title can only come from the media file.
    QCOMPARE(player.playlist(), QStringList{QStringLiteral("Test Clip")});
    // Nothing the file asked for was opened.
    QCOMPARE(player.availableSubtitles(), QStringList());
    QVERIFY(!hasReader(m_folder.filePath(QStringLiteral("fifo.ogg"))));
    QCOMPARE(unable.count(), 0);
    if (!atAddress)
        QVERIFY2(log.contains(QStringLiteral("ignoring engine options in ") + m_folder.filePath(name)),
                 qPrintable(log.messages().join(QLatin1Char('\n'))));
    player.stop();
}

void tst_MediaPlayerInputs::listeningAddresses_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("atAddress");

    // All rows share this one port, so a row that left it bound would make the next one fail at
    // its first check.
    const quint16 port = freeUdpPort();
    // What follows the "@" is the address to listen on; with nothing there, it is every address of
    // the machine.
    const QString any = QStringLiteral("udp://@:%1").arg(port);
    const QString group = QStringLiteral("udp://@239.255.12.1:%1").arg(port);
    const QString local = QStringLiteral("udp://@127.0.0.1:%1").arg(port);
    const QString rtp = QStringLiteral("rtp://@:%1").arg(port);
    const auto m3u = [](const QString &address) -> QByteArray { return "#EXTM3U\n" + address.toUtf8() + "\ntone.ogg\n"; };
    QTest::newRow("udp://@:port in an M3U") << QStringLiteral("udp.m3u") << m3u(any) << any << false;
    QTest::newRow("udp://@group:port in an M3U") << QStringLiteral("udp.m3u") << m3u(group) << group << false;
    QTest::newRow("udp://@127.0.0.1:port in an M3U") << QStringLiteral("udp.m3u") << m3u(local) << local << false;
    QTest::newRow("rtp://@:port in an M3U") << QStringLiteral("udp.m3u") << m3u(rtp) << rtp << false;
    QTest::newRow("udp://@:port in an XSPF")
        << QStringLiteral("udp.xspf")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
                      "<trackList><track><location>" + any.toUtf8() + "</location></track>"
                      "<track><location>tone.ogg</location></track></trackList></playlist>\n")
        << any << false;
    QTest::newRow("udp://@:port in a playlist at an address")
        << QStringLiteral("udp.m3u")
        << QByteArray("#EXTM3U\n" + any.toUtf8() + "\n"
                      + QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("tone.ogg"))).toEncoded() + "\n")
        << any << true;
    // Given by the user: the player listens.
    QTest::newRow("udp://@:port typed") << QString() << QByteArray() << any << false;
}

void tst_MediaPlayerInputs::listeningAddresses()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, address);
    QFETCH(bool, atAddress);

    const quint16 port = quint16(QUrl(address).port());
    // Were the port taken already, a stranger's socket would later be mistaken for the player's.
    QVERIFY(!udpPortBound(port));
    MediaPlayer player;
    player.setMuted(true);
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);

    if (name.isEmpty()) {
        player.appendMedia(address);
        player.play(0);
        QVERIFY(PlaylistInspection::waitForEntries(player, 1));
        QCOMPARE(PlaylistInspection::sources(player), QStringList{address});
        // Nothing sends to the port, so there is no playback to wait for; the bound socket is the
        // sign that the player listens.
        QTRY_VERIFY_WITH_TIMEOUT(udpPortBound(port), 15000);
        QCOMPARE(unable.count(), 0);
        player.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!udpPortBound(port), 15000);
        return;
    }

    m_folder.write(name, content);
    HttpServer server;
    server.setHandler([content](const HttpRequest &, QTcpSocket *socket) {
        HttpServer::respond(socket, content, "audio/x-mpegurl");
    });
    QVERIFY(server.start());
    if (atAddress) {
        player.appendMedia(server.url(QLatin1Char('/') + name).toString());
        player.play(0);
    } else {
        player.play(m_folder.filePath(name));
    }
    // The rest of the playlist plays; the address is refused by name.
    const QStringList rest{m_folder.filePath(QStringLiteral("tone.ogg"))};
    // In the row with an address, the list first holds the address of the playlist, until the
    // engine has fetched it and the entries take its place.
    QTRY_COMPARE_WITH_TIMEOUT(PlaylistInspection::sources(player), rest, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(unable.count(), 1, 15000);
    QCOMPARE(unable.at(0).at(0).toString(), address);
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.time() > 0, 15000);
    // Checked only once tone.ogg plays, when the player is past the address that came before it.
    // Earlier, an unbound port could just mean that its turn had not come.
    QVERIFY(!udpPortBound(port));
    player.stop();
}

QTEST_MAIN(tst_MediaPlayerInputs)
#include "tst_mediaplayerinputs.moc"
