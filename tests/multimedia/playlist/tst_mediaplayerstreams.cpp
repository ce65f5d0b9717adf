#include "enginetest.h"
#include "playlistfixture.h"
#include "streamserver.h"

#include "history/mediahistory.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTemporaryFile>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <unistd.h>

using Korvo::MediaHistory;
using Korvo::MediaPlayer;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the process writes to its standard error while it lives: the
// engine's own messages go there.
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        m_file.open();
        fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }

    QByteArray text()
    {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

class tst_MediaPlayerStreams : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void clipOverHttp();
    void bufferingWhileTheServerIsSlow();
    void hlsStreams_data();
    void hlsStreams();
    void hlsPlaylistOnDisk();
    void failingAddresses_data();
    void failingAddresses();
    void passwordStaysWithTheServer();

private:
    StreamServer m_server;
    QByteArray m_clip;
    QString m_vod;
    QString m_live;
};

void tst_MediaPlayerStreams::initTestCase()
{
    keepEnginePluginsLoaded();
    QVERIFY(m_server.isValid());
    m_clip = contents(TestMedia::clip());
    m_vod = m_server.vodFolder();
    m_live = m_server.liveFolder();
    QVERIFY(!contents(m_live + QStringLiteral("/index.m3u8")).contains("#EXT-X-ENDLIST"));
    QVERIFY(contents(m_vod + QStringLiteral("/index.m3u8")).contains("#EXT-X-ENDLIST"));
    QVERIFY(m_server.start());
}

void tst_MediaPlayerStreams::clipOverHttp()
{
    MediaPlayer player;
    player.setMuted(true);
    m_server.clearRequests();
    const QString address = m_server.url(QStringLiteral("/clip.mp4")).toString();
    QCOMPARE(player.locationFromText(QStringLiteral("  ") + address), address);
    player.appendMedia(player.locationFromText(address));
    player.play(0);
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.time() > 0, 15000);
    QCOMPARE(player.source(), address);
    QTRY_COMPARE(player.duration(), qint64(5000));
    QVERIFY(player.isSeekable());
    QVERIFY(!player.playback()->isLive());
    QTRY_VERIFY(!player.playback()->isBuffering());

    // The server answers a part asked for, as the engine asks when it
    // seeks beyond what it has read.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, m_server.serverPort());
    QVERIFY(socket.waitForConnected(5000));
    socket.write("GET /clip.mp4 HTTP/1.1\r\nHost: 127.0.0.1\r\nRange: bytes=100-199\r\n\r\n");
    QByteArray answer;
    QTRY_VERIFY((answer += socket.readAll()).endsWith(m_clip.mid(100, 100)));
    QVERIFY(answer.startsWith("HTTP/1.1 206 Partial Content\r\n"));
    QVERIFY(answer.contains("Content-Range: bytes 100-199/" + QByteArray::number(m_clip.size())));

    QSignalSpy timeChanged(&player, &MediaPlayer::timeChanged);
    player.setTime(3000);
    QCOMPARE(timeChanged.count(), 1);
    QTRY_VERIFY(player.time() >= 2400);
}

void tst_MediaPlayerStreams::bufferingWhileTheServerIsSlow()
{
    MediaPlayer player;
    player.setMuted(true);
    QVector<qreal> progress;
    bool sawBuffering = false;
    connect(player.playback(), &Korvo::PlaybackControl::bufferingChanged, this, [&] {
        sawBuffering = sawBuffering || player.playback()->isBuffering();
        if (player.playback()->isBuffering())
            progress.append(player.playback()->bufferingProgress());
    });
    player.play(m_server.url(QStringLiteral("/slow/clip.mp4")).toString());
    QTRY_VERIFY_WITH_TIMEOUT(sawBuffering, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.time() > 0, 15000);
    QTRY_VERIFY(!player.playback()->isBuffering());
    QCOMPARE(player.playback()->bufferingProgress(), 0.0);
    QVERIFY(!progress.isEmpty());
    for (qreal value : qAsConst(progress))
        QVERIFY(value >= 0.0 && value < 1.0);

    // A local file is never said to buffer.
    MediaPlayer local;
    local.setMuted(true);
    bool localBuffering = false;
    connect(local.playback(), &Korvo::PlaybackControl::bufferingChanged, this,
            [&] { localBuffering = localBuffering || local.playback()->isBuffering(); });
    local.play(TestMedia::clip());
    QTRY_VERIFY(local.isPlaying() && local.time() > 0);
    QVERIFY(!localBuffering);
}

void tst_MediaPlayerStreams::hlsStreams_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("live");

    QTest::newRow("with an end") << QStringLiteral("/vod/index.m3u8") << false;
    QTest::newRow("live, without an end") << QStringLiteral("/live/index.m3u8") << true;
}

void tst_MediaPlayerStreams::hlsStreams()
{
    QFETCH(QString, path);
    QFETCH(bool, live);

    MediaPlayer player;
    player.setMuted(true);
    QSignalSpy liveChanged(player.playback(), &Korvo::PlaybackControl::liveChanged);
    const QString address = m_server.url(path).toString();
    player.appendMedia(address);
    player.play(0);
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.time() > 0, 15000);
    QCOMPARE(PlaylistInspection::sources(player), QStringList{address});
    QCOMPARE(player.source(), address);
    QTRY_COMPARE(player.playback()->isLive(), live);
    if (!live) {
        QTRY_COMPARE(player.duration(), qint64(6000));
        QVERIFY(player.isSeekable());
        return;
    }
    QVERIFY(liveChanged.count() > 0);
    // Its time goes on, with nothing to seek in and no length to resume in.
    QCOMPARE(player.duration(), qint64(0));
    QVERIFY(!player.isSeekable());
    const qint64 time = player.time();
    QTRY_VERIFY(player.time() > time);
    QSignalSpy timeChanged(&player, &MediaPlayer::timeChanged);
    player.setTime(500);
    QCOMPARE(timeChanged.count(), 0);
    QVERIFY(!MediaHistory::isWorthResuming(player.time() + 600000, player.duration()));
}

void tst_MediaPlayerStreams::hlsPlaylistOnDisk()
{
    // An HLS playlist saved beside its segments holds no entries but
    // streams: it plays as one entry.
    MediaPlayer player;
    player.setMuted(true);
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
    const QString index = m_vod + QStringLiteral("/index.m3u8");
    player.play(index);
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.time() > 0, 15000);
    QCOMPARE(player.source(), QDir::toNativeSeparators(index));
    QCOMPARE(player.playlist().size(), 1);
    QCOMPARE(unable.count(), 0);
}

void tst_MediaPlayerStreams::failingAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("named");

    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    const QString missing = m_server.url(QStringLiteral("/missing.mp4")).toString();
    QTest::newRow("not found") << missing << missing;
    QTest::newRow("not found, with a password")
        << QStringLiteral("http://user:secret@127.0.0.1:%1/missing.mp4").arg(m_server.serverPort())
        << QStringLiteral("http://127.0.0.1:%1/missing.mp4").arg(m_server.serverPort());
    QTest::newRow("nobody answers, with a password")
        << QStringLiteral("rtsp://admin:secret@127.0.0.1:%1/stream").arg(port)
        << QStringLiteral("rtsp://127.0.0.1:%1/stream").arg(port);
    QTest::newRow("wrong password")
        << QStringLiteral("http://user:notsecret@127.0.0.1:%1/private/clip.mp4").arg(m_server.serverPort())
        << QStringLiteral("http://127.0.0.1:%1/private/clip.mp4").arg(m_server.serverPort());
}

void tst_MediaPlayerStreams::failingAddresses()
{
    QFETCH(QString, address);
    QFETCH(QString, named);

    StandardErrorCapture errors;
    MessageLog log;
    {
        MediaPlayer player;
        player.setMuted(true);
        QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
        const int position = player.playlist().size();
        player.appendMedia(address);
        player.play(position);
        // Named in the same notice as a file that cannot be played.
        QTRY_COMPARE_WITH_TIMEOUT(unable.count(), 1, 20000);
        QCOMPARE(unable.at(0).at(0).toString(), named);
        QVERIFY(log.contains(QStringLiteral("unable to play ") + named));
        QTRY_VERIFY(!player.isPlaying());
        QTest::qWait(500);
        QCOMPARE(unable.count(), 1);
        QVERIFY(!player.playlist().join(QLatin1Char(' ')).contains(QLatin1String("secret")));
    }
    const QByteArray written = errors.text();
    QVERIFY2(!written.contains("secret"), written.constData());
    for (const QString &line : log.messages())
        QVERIFY2(!line.contains(QLatin1String("secret")), qPrintable(line));
}

void tst_MediaPlayerStreams::passwordStaysWithTheServer()
{
    QTemporaryDir settingsDir;
    const QString settings = QDir(settingsDir.path()).filePath(QStringLiteral("orvellaplayer.ini"));
    const QString address = QStringLiteral("http://user:secret@127.0.0.1:%1/private/clip.mp4").arg(m_server.serverPort());
    const QString shown = QStringLiteral("http://127.0.0.1:%1/private/clip.mp4").arg(m_server.serverPort());

    StandardErrorCapture errors;
    MessageLog log;
    {
        MediaHistory history;
        history.setFileName(settings);
        MediaPlayer player;
        player.setMuted(true);
        player.appendMedia(address);
        player.play(0);
        // The server had it: the clip plays.
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying() && player.time() > 0, 15000);
        // What the window shows, sends and hands on: the source, the title
        // (the usage events carry it) and the playlist.
        QCOMPARE(player.source(), shown);
        QVERIFY(!player.title().contains(QLatin1String("secret")));
        QVERIFY(!player.playlist().join(QLatin1Char(' ')).contains(QLatin1String("secret")));
        // The same address, with or without the password, is the same source.
        player.play(address);
        QCOMPARE(player.playlist().size(), 1);

        // What the window gives the history.
        history.addRecentFile(player.source());
        history.addRecentFile(address);
        history.leave(address, 61000, 400000);
        QCOMPARE(history.recentFiles(), QStringList{shown});
        QCOMPARE(history.resumePosition(address), qint64(61000));
    }
    const QByteArray stored = contents(settings);
    QVERIFY(stored.contains(shown.toUtf8()));
    QVERIFY2(!stored.contains("secret") && !stored.contains("user:"), stored.constData());
    QVERIFY(!errors.text().contains("secret"));
    for (const QString &line : log.messages())
        QVERIFY2(!line.contains(QLatin1String("secret")), qPrintable(line));
}

QTEST_MAIN(tst_MediaPlayerStreams)
#include "tst_mediaplayerstreams.moc"
