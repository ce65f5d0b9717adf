#include "playlist/medialocation.h"
#include "testtext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using Korvo::MediaLocation;
using TestText::text;

Q_DECLARE_METATYPE(MediaLocation::FolderRule)

class tst_MediaLocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromUserText_data();
    void fromUserText();
    void kinds_data();
    void kinds();
    void withoutCredentials_data();
    void withoutCredentials();
    void redacted_data();
    void redacted();
    void playlistFiles_data();
    void playlistFiles();
    void openableFiles_data();
    void openableFiles();
    void sources_data();
    void sources();
    void cleanupTestCase();

private:
    QTemporaryDir m_folder;
    int m_socket = -1;
};

void tst_MediaLocation::fromUserText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("location");

    QTest::newRow("web address") << text("http://example.com/a.mp3") << text("http://example.com/a.mp3");
    QTest::newRow("spaces around") << text("  https://example.com/live.m3u8 \n") << text("https://example.com/live.m3u8");
    QTest::newRow("a space inside") << text("http://example.com/a b.mp3") << text("http://example.com/a%20b.mp3");
    QTest::newRow("DASH") << text("https://example.com/v/manifest.mpd") << text("https://example.com/v/manifest.mpd");
    QTest::newRow("camera") << text("rtsp://10.0.0.1:554/stream1") << text("rtsp://10.0.0.1:554/stream1");
    QTest::newRow("rtmp") << text("rtmp://example.com/app/key") << text("rtmp://example.com/app/key");
    QTest::newRow("mms") << text("mms://example.com/radio") << text("mms://example.com/radio");
    QTest::newRow("udp port") << text("udp://@:1234") << text("udp://@:1234");
    QTest::newRow("udp group") << text("udp://@239.1.1.1:5000") << text("udp://@239.1.1.1:5000");
    QTest::newRow("ftp with a password") << text("ftp://user:pw@example.com/f.mkv") << text("ftp://user:pw@example.com/f.mkv");
    QTest::newRow("share") << text("smb://server/share/f.mkv") << text("smb://server/share/f.mkv");
    QTest::newRow("scheme in capitals") << text("HTTP://example.com/a.mp3") << text("http://example.com/a.mp3");
    QTest::newRow("IPv6") << text("http://[::1]:8080/a.ts") << text("http://[::1]:8080/a.ts");
    QTest::newRow("path") << text("/srv/My Videos/ä b.mkv") << QUrl::fromLocalFile(text("/srv/My Videos/ä b.mkv")).toString(QUrl::FullyEncoded);
    QTest::newRow("path with a hash") << text("/srv/#1.mkv") << text("file:///srv/%231.mkv");
    QTest::newRow("untidy path") << text("/srv/x/../a.mkv") << text("file:///srv/a.mkv");
    QTest::newRow("home") << text("~/clip.mkv") << QUrl::fromLocalFile(QDir::homePath() + QStringLiteral("/clip.mkv")).toString(QUrl::FullyEncoded);
    QTest::newRow("file URL") << text("file:///srv/a%20b.mkv") << text("file:///srv/a%20b.mkv");

    QTest::newRow("empty") << text("") << text("");
    QTest::newRow("blank") << text("   ") << text("");
    QTest::newRow("no scheme") << text("example.com/stream") << text("");
    QTest::newRow("relative path") << text("clip.mkv") << text("");
    QTest::newRow("no host") << text("http://") << text("");
    QTest::newRow("no slashes") << text("http:/x") << text("");
    QTest::newRow("broken host") << text("http://[::1") << text("");
    QTest::newRow("udp without port or group") << text("udp://@") << text("");
    QTest::newRow("screen") << text("screen://") << text("");
    QTest::newRow("camera device") << text("v4l2:///dev/video0") << text("");
    QTest::newRow("disc") << text("dvd:///dev/sr0") << text("");
    QTest::newRow("script") << text("javascript:alert(1)") << text("");
}

void tst_MediaLocation::fromUserText()
{
    QFETCH(QString, text);
    QFETCH(QString, location);
    QCOMPARE(MediaLocation::fromUserText(text), location);
}

void tst_MediaLocation::kinds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");

    QTest::newRow("path") << text("/srv/a.mkv") << int(MediaLocation::File);
    QTest::newRow("relative path") << text("a.mkv") << int(MediaLocation::File);
    QTest::newRow("file URL") << text("file:///srv/a.mkv") << int(MediaLocation::File);
    QTest::newRow("https") << text("https://example.com/a") << int(MediaLocation::Address);
    QTest::newRow("udp group without port") << text("udp://@239.1.1.1") << int(MediaLocation::Address);
    QTest::newRow("screen") << text("screen://") << int(MediaLocation::Invalid);
    QTest::newRow("unknown scheme") << text("foo://example.com/a") << int(MediaLocation::Invalid);
    QTest::newRow("not a URL") << text("http://[::1") << int(MediaLocation::Invalid);
}

void tst_MediaLocation::kinds()
{
    QFETCH(QString, text);
    QFETCH(int, kind);
    QCOMPARE(int(MediaLocation::kindOf(QUrl(text))), kind);
}

void tst_MediaLocation::withoutCredentials_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("stripped");

    QTest::newRow("user and password") << text("http://user:secret@example.com/a.mp3") << text("http://example.com/a.mp3");
    QTest::newRow("user only") << text("ftp://anonymous@example.com/f") << text("ftp://example.com/f");
    QTest::newRow("port kept") << text("rtsp://admin:1234@10.0.0.1:554/s") << text("rtsp://10.0.0.1:554/s");
    QTest::newRow("an @ in the password") << text("http://u:p@ss@example.com/x") << text("http://example.com/x");
    QTest::newRow("udp port") << text("udp://@:1234") << text("udp://@:1234");
    QTest::newRow("none") << text("http://example.com/a@b") << text("http://example.com/a@b");
    QTest::newRow("path") << text("/srv/a@b:c.mkv") << text("/srv/a@b:c.mkv");
}

void tst_MediaLocation::withoutCredentials()
{
    QFETCH(QString, location);
    QFETCH(QString, stripped);
    QCOMPARE(MediaLocation::withoutCredentials(location), stripped);
    QVERIFY(!MediaLocation::withoutCredentials(QUrl(location)).toString().contains(QLatin1String("secret")));
}

void tst_MediaLocation::redacted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("engine message")
        << text("main input error: VLC is unable to open the MRL 'http://user:secret@127.0.0.1:9/x.mp3'.")
        << text("main input error: VLC is unable to open the MRL 'http://127.0.0.1:9/x.mp3'.");
    QTest::newRow("two addresses") << text("rtsp://a:b@h1/x and mms://c:d@h2/y") << text("rtsp://h1/x and mms://h2/y");
    QTest::newRow("an @ in the password") << text("http://u:p@ss@example.com/x") << text("http://example.com/x");
    QTest::newRow("an @ in the path") << text("http://example.com/a@b") << text("http://example.com/a@b");
    QTest::newRow("mail address") << text("write to a@example.com") << text("write to a@example.com");
    QTest::newRow("udp port") << text("udp://@:1234") << text("udp://@:1234");
}

void tst_MediaLocation::redacted()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(MediaLocation::redacted(text), expected);
}

void tst_MediaLocation::playlistFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("playlist");

    for (const char *name : {"a.m3u", "a.m3u8", "a.pls", "a.xspf", "a.asx", "a.wpl", "A.M3U", "x.y.Pls"})
        QTest::newRow(name) << text(name) << true;
    for (const char *name : {"a.mp3", "a.m3u.mp3", "m3u", "a.xml", ""})
        QTest::newRow(*name ? name : "empty") << text(name) << false;
}

void tst_MediaLocation::playlistFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, playlist);
    QCOMPARE(MediaLocation::isPlaylistFile(path), playlist);
}

void tst_MediaLocation::openableFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<MediaLocation::FolderRule>("folders");
    // Part of the reason given; empty where the file opens.
    QTest::addColumn<QString>("refusal");

    QVERIFY(m_folder.isValid());
    const QDir folder(m_folder.path());
    const auto write = [&folder](const QString &name, const QByteArray &content) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(content) == content.size());
    };
    const auto link = [&folder](const QString &target, const QString &name) {
        QVERIFY(QFile::link(target, folder.filePath(name)));
    };
    write(QStringLiteral("a.ts"), "media");
    write(QStringLiteral("b b.ts"), "media");
    QVERIFY(folder.mkdir(QStringLiteral("folder")));
    QVERIFY(::mkfifo(QFile::encodeName(folder.filePath(QStringLiteral("fifo.ts"))).constData(), 0600) == 0);
    m_socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    ::strncpy(address.sun_path, QFile::encodeName(folder.filePath(QStringLiteral("socket.ts"))).constData(),
              sizeof address.sun_path - 1);
    QVERIFY(::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0);
    link(folder.filePath(QStringLiteral("a.ts")), QStringLiteral("link.ts"));
    link(QStringLiteral("/proc/self/environ"), QStringLiteral("environ.ts"));
    link(QStringLiteral("/dev/zero"), QStringLiteral("zero.ts"));
    link(folder.filePath(QStringLiteral("gone.ts")), QStringLiteral("dangling.ts"));
    link(folder.filePath(QStringLiteral("folder")), QStringLiteral("linked folder"));
    // From the folder up to the root.
    const QString up = QStringLiteral("../").repeated(folder.absolutePath().count(QLatin1Char('/')));

    // HLS playlists and the one thing each names.
    const QByteArray head = "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:1\n";
    const QByteArray tail = "#EXT-X-ENDLIST\n";
    const auto hls = [&](const QString &name, const QByteArray &segment) {
        write(name, head + "#EXTINF:1,\na.ts\n#EXTINF:1,\n" + segment + "\n" + tail);
    };
    hls(QStringLiteral("good.m3u8"), "b b.ts\n#EXTINF:1,\n" + QUrl::fromLocalFile(folder.filePath(QStringLiteral("a.ts"))).toEncoded()
                                         + "\n#EXTINF:1,\nhttp://127.0.0.1:9/c.ts\n#EXTINF:1,\nlink.ts");
    hls(QStringLiteral("zero.m3u8"), "/dev/zero");
    hls(QStringLiteral("fifo.m3u8"), "fifo.ts");
    hls(QStringLiteral("socket.m3u8"), "socket.ts");
    hls(QStringLiteral("environ url.m3u8"), "file:///proc/self/environ");
    hls(QStringLiteral("environ link.m3u8"), "environ.ts");
    hls(QStringLiteral("climbing.m3u8"), up.toUtf8() + "proc/self/mem");
    hls(QStringLiteral("sys.m3u8"), "/sys/kernel/uevent_seqnum");
    hls(QStringLiteral("missing.m3u8"), "gone.ts");
    hls(QStringLiteral("device.m3u8"), "v4l2:///dev/video0");
    write(QStringLiteral("key.m3u8"), head + "#EXT-X-KEY:METHOD=AES-128,URI=\"file:///proc/self/environ\"\n"
                                             "#EXTINF:1,\na.ts\n" + tail);
    write(QStringLiteral("master.m3u8"), "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1000\ngood.m3u8\n");
    write(QStringLiteral("bad master.m3u8"), "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1000\ngood.m3u8\n"
                                             "#EXT-X-STREAM-INF:BANDWIDTH=2000\nzero.m3u8\n");
    write(QStringLiteral("loop.m3u8"), "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=1000\nloop.m3u8\n");
    write(QStringLiteral("windows.m3u8"), "\xEF\xBB\xBF" + QByteArray(head).replace('\n', "\r\n") + "#EXTINF:1,\r\nfifo.ts\r\n");
    write(QStringLiteral("stream.txt"), head + "#EXTINF:1,\n/dev/zero\n" + tail);
    // Not HLS: its entries are held against the rules one by one as it is
    // read.
    write(QStringLiteral("plain.m3u"), "#EXTM3U\n#EXTINF:1,Zero\n/dev/zero\nfifo.ts\n");

    const QString system = QStringLiteral("a system file");
    const QString special = QStringLiteral("not a regular file");
    const QString missing = QStringLiteral("no such file");
    const auto row = [&](const char *name, const QString &path, const QString &refusal,
                         MediaLocation::FolderRule folders = MediaLocation::RefuseFolders) {
        QTest::newRow(name) << (path.isEmpty() || QDir::isAbsolutePath(path) ? path : folder.filePath(path)) << folders << refusal;
    };
    row("regular file", QStringLiteral("a.ts"), QString());
    row("link to a regular file", QStringLiteral("link.ts"), QString());
    row("folder, where folders are taken", QStringLiteral("folder"), QString(), MediaLocation::AcceptFolders);
    row("linked folder, where folders are taken", QStringLiteral("linked folder"), QString(),
        MediaLocation::AcceptFolders);
    row("HLS with its own segments", QStringLiteral("good.m3u8"), QString());
    row("HLS variants with their own segments", QStringLiteral("master.m3u8"), QString());
    row("plain M3U", QStringLiteral("plain.m3u"), QString());

    row("/proc/self/mem", QStringLiteral("/proc/self/mem"), system);
    row("/proc/self/environ", QStringLiteral("/proc/self/environ"), system);
    row("/proc", QStringLiteral("/proc"), system, MediaLocation::AcceptFolders);
    row("/sys file", QStringLiteral("/sys/kernel/uevent_seqnum"), system);
    row("/dev/zero", QStringLiteral("/dev/zero"), system);
    row("untidy path into /proc", folder.filePath(up + QStringLiteral("proc/self/environ")), system);
    row("link to /proc/self/environ", QStringLiteral("environ.ts"), system);
    row("link to /dev/zero", QStringLiteral("zero.ts"), system);
    row("FIFO", QStringLiteral("fifo.ts"), special);
    row("UNIX socket", QStringLiteral("socket.ts"), special);
    row("missing", QStringLiteral("gone.ts"), missing);
    row("dangling link", QStringLiteral("dangling.ts"), missing);
    row("empty", QString(), missing);
    row("folder", QStringLiteral("folder"), QStringLiteral("a folder"));

    row("HLS, /dev/zero segment", QStringLiteral("zero.m3u8"), QStringLiteral("it names /dev/zero, ") + system);
    row("HLS, FIFO segment", QStringLiteral("fifo.m3u8"), special);
    row("HLS, socket segment", QStringLiteral("socket.m3u8"), special);
    row("HLS, file URL into /proc", QStringLiteral("environ url.m3u8"), system);
    row("HLS, link into /proc", QStringLiteral("environ link.m3u8"), system);
    row("HLS, relative path up into /proc", QStringLiteral("climbing.m3u8"), system);
    row("HLS, /sys segment", QStringLiteral("sys.m3u8"), system);
    row("HLS, missing segment", QStringLiteral("missing.m3u8"), missing);
    row("HLS, device address", QStringLiteral("device.m3u8"), QStringLiteral("not a file or an address"));
    row("HLS, key in /proc", QStringLiteral("key.m3u8"), system);
    row("HLS master, a variant with a /dev/zero segment", QStringLiteral("bad master.m3u8"), system);
    row("HLS that names itself", QStringLiteral("loop.m3u8"), QStringLiteral("nested too deep"));
    row("HLS, BOM and CRLF, FIFO segment", QStringLiteral("windows.m3u8"), special);
    row("HLS under another name", QStringLiteral("stream.txt"), system);
}

void tst_MediaLocation::openableFiles()
{
    QFETCH(QString, path);
    QFETCH(MediaLocation::FolderRule, folders);
    QFETCH(QString, refusal);

    QString reason;
    const bool openable = MediaLocation::isOpenableFile(path, &reason, folders);
    QVERIFY2(openable == refusal.isEmpty(), qPrintable(reason));
    if (!openable)
        QVERIFY2(reason.contains(refusal), qPrintable(reason));
}

void tst_MediaLocation::sources_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("location");
    // Part of the reason of a refusal; empty for none, or for a text that is
    // dropped without notice.
    QTest::addColumn<QString>("reason");

    QVERIFY(m_folder.isValid());
    const QDir folder(m_folder.filePath(QStringLiteral("sources")));
    QVERIFY(QDir().mkpath(folder.path()));
    for (const char *name : {"clip.mkv", "a b#1 100%.mkv", "list.m3u", "songs.PLS"}) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#EXTM3U\n");
    }
    const auto native = [&](const char *name) { return QDir::toNativeSeparators(folder.filePath(QString::fromUtf8(name))); };
    const auto url = [&](const char *name) {
        return QUrl::fromLocalFile(folder.filePath(QString::fromUtf8(name))).toString(QUrl::FullyEncoded);
    };
    const int file = MediaLocation::Source::File;
    const int playlist = MediaLocation::Source::Playlist;
    const int address = MediaLocation::Source::Address;
    const int refused = MediaLocation::Source::Refused;
    const QString none;
    const QString notOpened = QStringLiteral("not a file or an address the player opens");

    QTest::newRow("path") << native("clip.mkv") << file << native("clip.mkv") << none;
    QTest::newRow("file URL") << url("clip.mkv") << file << native("clip.mkv") << none;
    QTest::newRow("file URL of URL delimiters")
        << url("a b#1 100%.mkv") << file << native("a b#1 100%.mkv") << none;
    QTest::newRow("path of URL delimiters") << native("a b#1 100%.mkv") << file << native("a b#1 100%.mkv") << none;
    QTest::newRow("playlist path") << native("list.m3u") << playlist << native("list.m3u") << none;
    QTest::newRow("playlist file URL") << url("songs.PLS") << playlist << native("songs.PLS") << none;
    QTest::newRow("address") << text("http://127.0.0.1:9/live%20stream.ts") << address
                             << text("http://127.0.0.1:9/live stream.ts") << none;
    QTest::newRow("address in capitals") << text("HTTP://127.0.0.1:9/a.ts") << address
                                         << text("http://127.0.0.1:9/a.ts") << none;
    // The engine needs what the address carries to reach its server.
    QTest::newRow("address with a password") << text("rtsp://user:pw@127.0.0.1:9/s") << address
                                             << text("rtsp://user:pw@127.0.0.1:9/s") << none;
    QTest::newRow("udp port") << text("udp://@:1234") << address << text("udp://@:1234") << none;
    QTest::newRow("playlist address") << text("https://127.0.0.1:9/list.m3u") << address
                                      << text("https://127.0.0.1:9/list.m3u") << none;

    QTest::newRow("missing file") << native("gone.mkv") << refused << native("gone.mkv") << text("no such file");
    QTest::newRow("missing file URL") << url("gone.mkv") << refused << native("gone.mkv") << text("no such file");
    QTest::newRow("folder") << folder.path() << refused << QDir::toNativeSeparators(folder.path()) << text("a folder");
    QTest::newRow("device") << text("/dev/zero") << refused << text("/dev/zero") << text("a system file");
    QTest::newRow("device file URL") << text("file:///proc/self/environ") << refused << text("/proc/self/environ")
                                     << text("a system file");
    QTest::newRow("screen") << text("screen://") << refused << text("screen://") << notOpened;
    QTest::newRow("camera") << text("v4l2:///dev/video0") << refused << text("v4l2:///dev/video0") << notOpened;
    QTest::newRow("unknown scheme") << text("alien:Resurrection.mkv") << refused << text("alien:Resurrection.mkv")
                                    << notOpened;
    QTest::newRow("address without a host") << text("http://") << refused << text("http://") << notOpened;
    QTest::newRow("not a URL") << text("http://[::1") << refused << QString() << none;
    QTest::newRow("empty") << QString() << refused << QString() << none;
}

void tst_MediaLocation::sources()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, location);
    QFETCH(QString, reason);

    const MediaLocation::Source source = MediaLocation::sourceFromText(text);
    QCOMPARE(int(source.type), type);
    QCOMPARE(source.location, location);
    if (type != MediaLocation::Source::Refused || reason.isEmpty())
        QVERIFY2(source.reason.isEmpty(), qPrintable(source.reason));
    else
        QVERIFY2(source.reason.contains(reason), qPrintable(source.reason));

    // A file given to the engine as an external track: an absolute file URL
    // in which nothing is left to read as a delimiter.
    if (type == MediaLocation::Source::File) {
        const QString engineUrl = MediaLocation::engineFileUrl(source.location);
        QVERIFY2(engineUrl.startsWith(QLatin1String("file:///")), qPrintable(engineUrl));
        QVERIFY2(!engineUrl.contains(QLatin1Char(' ')) && !engineUrl.contains(QLatin1Char('#')), qPrintable(engineUrl));
        QCOMPARE(QDir::toNativeSeparators(QUrl(engineUrl).toLocalFile()), location);
    }
}

void tst_MediaLocation::cleanupTestCase()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

QTEST_GUILESS_MAIN(tst_MediaLocation)
#include "tst_medialocation.moc"
