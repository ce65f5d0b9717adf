#include "enginetest.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "testmedia.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QProcess>
#include <QtCore/QtEndian>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <cmath>

using Korvo::MediaPlayer;

namespace {

// Root mean square of signed 16-bit little-endian samples.
double level(const QByteArray &samples)
{
    const int count = samples.size() / 2;
    if (count == 0)
        return 0;
    double sum = 0;
    for (int i = 0; i < count; ++i) {
        const double sample = qFromLittleEndian<qint16>(samples.constData() + i * 2);
        sum += sample * sample;
    }
    return std::sqrt(sum / count);
}

} // namespace

class tst_MediaPlayerSound : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { keepEnginePluginsLoaded(); }
    void toneReachesTheSink_data();
    void toneReachesTheSink();
    void volumeFollowsTheOutput();
    void chosenVolumeOutlivesTheStream();
};

void tst_MediaPlayerSound::toneReachesTheSink_data()
{
    QTest::addColumn<bool>("muted");
    QTest::addColumn<int>("volume");
    QTest::addColumn<bool>("audible");

    QTest::newRow("full volume") << false << 100 << true;
    QTest::newRow("muted") << true << 100 << false;
    QTest::newRow("volume 0") << false << 0 << false;
}

void tst_MediaPlayerSound::toneReachesTheSink()
{
    QFETCH(bool, muted);
    QFETCH(int, volume);
    QFETCH(bool, audible);

    const QString monitor = qEnvironmentVariable("ORVELLA_TEST_PULSE_MONITOR");
    if (monitor.isEmpty())
        QSKIP("needs the test PulseAudio server (scripts/with-test-services.sh)");
    const QString tone = TestMedia::tone();
    QVERIFY(!tone.isEmpty());

    QProcess recorder;
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=") + monitor, QStringLiteral("--raw"),
                    QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=50")});
    QVERIFY2(recorder.waitForStarted(), "parec is missing");

    MediaPlayer player;
    player.setVolume(volume);
    player.play(tone);
    QTRY_VERIFY(player.isPlaying());
    if (muted) {
        player.setMuted(true);
        QTRY_VERIFY(player.isMuted());
    }
    QTRY_VERIFY(player.time() >= 1000);

    QTest::qWait(300);
    recorder.readAllStandardOutput();
    QTest::qWait(1000);
    const QByteArray samples = recorder.readAllStandardOutput();
    recorder.kill();
    recorder.waitForFinished();

    QVERIFY2(samples.size() > 48000, qPrintable(QString::number(samples.size())));
    const double rms = level(samples);
    // ffmpeg's sine source has an amplitude of 1/8, an RMS of about 2900.
    if (audible)
        QVERIFY2(rms > 1000, qPrintable(QString::number(rms)));
    else
        QVERIFY2(rms < 50, qPrintable(QString::number(rms)));
}

void tst_MediaPlayerSound::volumeFollowsTheOutput()
{
    if (qEnvironmentVariable("ORVELLA_TEST_PULSE_MONITOR").isEmpty())
        QSKIP("needs the test PulseAudio server (scripts/with-test-services.sh)");
    const QString tone = TestMedia::tone();
    QVERIFY(!tone.isEmpty());

    // What a window bound to `volume` would show after each notification.
    MediaPlayer player;
    QList<int> shown;
    connect(&player, &MediaPlayer::volumeChanged, this, [&] { shown.append(player.volume()); });

    player.play(tone);
    QTRY_VERIFY(player.isPlaying());
    // The sound server's stream starts at full volume; the item has to say so.
    QTRY_VERIFY(!shown.isEmpty() && shown.last() == 100);

    shown.clear();
    player.setVolume(40);
    QTRY_VERIFY(!shown.isEmpty() && shown.last() == 40);
    QCOMPARE(player.volume(), 40);
}

void tst_MediaPlayerSound::chosenVolumeOutlivesTheStream()
{
    if (qEnvironmentVariable("ORVELLA_TEST_PULSE_MONITOR").isEmpty())
        QSKIP("needs the test PulseAudio server (scripts/with-test-services.sh)");
    const QString tone = TestMedia::tone();
    QVERIFY(!tone.isEmpty());

    MediaPlayer player;
    const auto engineVolume = [&player] {
        return Korvo::MediaPlayerPrivate::get(&player)->vlcMediaPlayer->volume();
    };
    // No stream yet: the level the next one will play at, not 0.
    QCOMPARE(player.volume(), 100);
    QVERIFY(!player.isMuted());

    QSignalSpy changed(&player, &MediaPlayer::volumeChanged);
    player.setVolume(0);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(player.volume(), 0);
    player.setVolume(35);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(player.volume(), 35);

    QList<int> shown;
    connect(&player, &MediaPlayer::volumeChanged, this, [&] { shown.append(player.volume()); });
    player.play(tone);
    QTRY_VERIFY(player.time() >= 500);
    QTRY_COMPARE(engineVolume(), 35);
    QCOMPARE(player.volume(), 35);
    QVERIFY2(!shown.contains(0) && !shown.contains(100), qPrintable(QString::number(shown.size())));

    // The stream goes with the stop; the choice stays, and the next stream
    // starts with it.
    player.stop();
    QTRY_VERIFY(!player.isPlaying());
    QTRY_VERIFY(engineVolume() < 0);
    QCOMPARE(player.volume(), 35);
    player.play(0);
    QTRY_VERIFY(player.time() >= 500);
    QTRY_COMPARE(engineVolume(), 35);
    QCOMPARE(player.volume(), 35);
}

QTEST_MAIN(tst_MediaPlayerSound)
#include "tst_mediaplayersound.moc"
