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

// Records `milliseconds` of the null sink's monitor and returns the level.
double recordedLevel(QProcess &recorder, int milliseconds)
{
    QTest::qWait(300);
    recorder.readAllStandardOutput();
    QTest::qWait(milliseconds);
    return level(recorder.readAllStandardOutput());
}

bool startRecorder(QProcess &recorder)
{
    recorder.start(QStringLiteral("parec"),
                   {QStringLiteral("--device=") + qEnvironmentVariable("ORVELLA_TEST_PULSE_MONITOR"),
                    QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                    QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=50")});
    return recorder.waitForStarted();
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
    void muteHoldsAcrossStreams();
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

    // What the sound server plays, not only what the engine says: well
    // below the full level (an RMS of about 2900), and not silent.
    QProcess recorder;
    QVERIFY2(startRecorder(recorder), "parec is missing");
    const double rms = recordedLevel(recorder, 1000);
    recorder.kill();
    recorder.waitForFinished();
    QVERIFY2(rms > 50 && rms < 1800, qPrintable(QString::number(rms)));
}

void tst_MediaPlayerSound::muteHoldsAcrossStreams()
{
    if (qEnvironmentVariable("ORVELLA_TEST_PULSE_MONITOR").isEmpty())
        QSKIP("needs the test PulseAudio server (scripts/with-test-services.sh)");
    const QString shortTone = TestMedia::ensure(
        QStringLiteral("tone-1s.ogg"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=1"), QStringLiteral("-c:a"),
         QStringLiteral("libvorbis")});
    QVERIFY(!shortTone.isEmpty());

    // Two one-second entries looping: a new stream every second. Muted
    // after the first hand-over, every later stream stays silent.
    // (The engine reports no time for so short an Ogg file: it must still
    // count as played, not as broken.)
    MediaPlayer player;
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
    int sources = 0;
    connect(&player, &MediaPlayer::sourceChanged, this, [&sources] { ++sources; });
    player.appendMedia(shortTone);
    player.appendMedia(shortTone);
    player.play(0);
    QTRY_VERIFY_WITH_TIMEOUT(sources >= 2, 10000);
    QTRY_VERIFY(player.isPlaying());

    player.setMuted(true);
    QTRY_VERIFY(player.isMuted());
    QProcess recorder;
    QVERIFY2(startRecorder(recorder), "parec is missing");
    const int before = sources;
    const double rms = recordedLevel(recorder, 2500);
    recorder.kill();
    recorder.waitForFinished();
    QVERIFY2(sources >= before + 2, qPrintable(QString::number(sources - before)));
    QVERIFY2(rms < 50, qPrintable(QString::number(rms)));
    QVERIFY(player.isMuted());

    // And unmuted, the next streams are heard again.
    player.setMuted(false);
    QTRY_VERIFY(!player.isMuted());
    QVERIFY(startRecorder(recorder));
    const double heard = recordedLevel(recorder, 1500);
    recorder.kill();
    recorder.waitForFinished();
    QVERIFY2(heard > 500, qPrintable(QString::number(heard)));
    QCOMPARE(unable.count(), 0);
}

QTEST_MAIN(tst_MediaPlayerSound)
#include "tst_mediaplayersound.moc"
