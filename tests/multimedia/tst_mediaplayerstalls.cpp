// Streams that never answer. The engine waits for them as long as they
// like (its input threads join reads that never end); the item asks it to
// stop or move on and gives the GUI thread back at once, and at its end lets
// go within a bound.

#include "enginetest.h"
#include "eventloopwatch.h"
#include "testmedia.h"

#include "mediaplayer_p.h"
#include "qmlmultimedia_plugin.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QtTest>

using Korvo::MediaPlayer;
using Korvo::MediaPlayerPrivate;

namespace {

// Takes every connection and never says a word.
class SilentServer : public QTcpServer
{
public:
    SilentServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                m_sockets.append(socket);
        });
    }
    int connections() const { return m_sockets.size(); }

private:
    QList<QTcpSocket *> m_sockets;
};

// The GUI thread is back within this after each call (milliseconds).
constexpr qint64 callBound = 100;

} // namespace

class tst_MediaPlayerStalls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void answersWhileTheEngineWaits_data();
    void answersWhileTheEngineWaits();

private:
    QTemporaryDir m_folder;
    SilentServer m_server;
};

void tst_MediaPlayerStalls::initTestCase()
{
    keepEnginePluginsLoaded();
    QVERIFY(m_folder.isValid());
    QVERIFY(!TestMedia::tone().isEmpty());
    QVERIFY(m_server.listen(QHostAddress::LocalHost));
}

void tst_MediaPlayerStalls::answersWhileTheEngineWaits_data()
{
    const QString server = QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort());
    // An HLS playlist on disk whose segment never comes.
    const QString playlist = m_folder.filePath(QStringLiteral("silent.m3u8"));
    QFile file(playlist);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:4\n#EXT-X-MEDIA-SEQUENCE:0\n"
                              "#EXTINF:4.0,\nhttp://%1/segment0.ts\n#EXTINF:4.0,\nhttp://%1/segment1.ts\n"
                              "#EXT-X-ENDLIST\n")
                   .arg(server)
                   .toUtf8());
    file.close();

    QTest::addColumn<QString>("source");
    QTest::newRow("HLS address") << QStringLiteral("http://%1/live/stream.m3u8").arg(server);
    QTest::newRow("HLS segment that never comes") << QUrl::fromLocalFile(playlist).toString();
    QTest::newRow("RTSP") << QStringLiteral("rtsp://%1/live").arg(server);
}

void tst_MediaPlayerStalls::answersWhileTheEngineWaits()
{
    QFETCH(QString, source);

    auto *player = new MediaPlayer;
    // Whatever happens below, the row leaves no player behind.
    QScopedPointer<MediaPlayer> owner(player);
    player->setMuted(true);
    player->setPlaybackMode(MediaPlayer::Sequential);
    player->appendMedia(source);
    player->appendMedia(QUrl::fromLocalFile(TestMedia::tone()).toString());
    QTRY_COMPARE_WITH_TIMEOUT(player->playlist().size(), 2, 20000);

    const int before = m_server.connections();
    player->play(0);
    QTRY_VERIFY_WITH_TIMEOUT(m_server.connections() > before, 20000);
    QTest::qWait(500);

    EventLoopWatch watch;
    watch.start();
    QElapsedTimer call;
    // The next entry: shown at once, whatever the engine still waits for.
    call.start();
    player->next();
    const qint64 next = call.elapsed();
    QCOMPARE(player->playlistModel()->currentIndex(), 1);
    QCOMPARE(player->source(), TestMedia::tone());
    // Back to the silent one, then stopped.
    call.start();
    player->previous();
    const qint64 previous = call.elapsed();
    QCOMPARE(player->playlistModel()->currentIndex(), 0);
    QTest::qWait(500);
    call.start();
    player->stop();
    const qint64 stop = call.elapsed();
    QVERIFY(!player->isPlaying());
    QTest::qWait(300);
    watch.stop();
    qInfo("next %lld ms, previous %lld ms, stop %lld ms; the event loop was away %lld ms at most", next,
          previous, stop, watch.worstGap());
    QVERIFY2(next < callBound && previous < callBound && stop < callBound,
             qPrintable(QStringLiteral("%1, %2, %3 ms").arg(next).arg(previous).arg(stop)));
    QVERIFY2(watch.worstGap() < callBound, qPrintable(QString::number(watch.worstGap())));

    // At its end the item waits a bounded time for the engine, and leaves it
    // what it does not let go of.
    call.start();
    owner.reset();
    const qint64 end = call.elapsed();
    qInfo("the item ended after %lld ms; engine released: %s", end,
          Korvo::Multimedia::engineReleased() ? "yes" : "no");
    QVERIFY2(end < MediaPlayerPrivate::releaseTimeout + 1000, qPrintable(QString::number(end)));
}

QTEST_MAIN(tst_MediaPlayerStalls)
#include "tst_mediaplayerstalls.moc"
