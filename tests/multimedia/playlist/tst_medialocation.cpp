#include "playlist/medialocation.h"
#include "testtext.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtTest/QtTest>

using Korvo::MediaLocation;
using TestText::text;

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

QTEST_GUILESS_MAIN(tst_MediaLocation)
#include "tst_medialocation.moc"
