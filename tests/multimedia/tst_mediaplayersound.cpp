#include "enginetest.h"
#include "eventloopwatch.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "testmedia.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>
#include <QtCore/QtEndian>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <cmath>

using Korvo::MediaPlayer;

namespace {

// Records the null sink's monitor as signed 16-bit mono at 48 kHz.
//
// Levels leave out stretches of digital silence: a starved machine (CI
// runs several programs on two cores) drops whole buffers of a stream or
// a whole short entry, and such a gap says nothing about how loud the rest
// played. A level of 0 means nothing at all was heard.
class SinkRecorder
{
public:
    ~SinkRecorder()
    {
        m_parec.kill();
        m_parec.waitForFinished();
    }

    bool start()
    {
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("--device=") + qEnvironmentVariable("ORVELLA_TEST_PULSE_MONITOR"),
                       QStringLiteral("--raw"), QStringLiteral("--format=s16le"),
                       QStringLiteral("--rate=48000"), QStringLiteral("--channels=1"),
                       QStringLiteral("--latency-msec=50")});
        return m_parec.waitForStarted();
    }

    // The level over the next `milliseconds`, after what is already queued.
    double level(int milliseconds)
    {
        QTest::qWait(300);
        m_parec.readAllStandardOutput();
        QTest::qWait(milliseconds);
        const QByteArray samples = m_parec.readAllStandardOutput();
        m_recorded = samples.size() / 2;
        return soundingLevel(samples);
    }

    // Whether a level above `threshold` is heard within `timeout`.
    bool hears(double threshold, int timeout)
    {
        QElapsedTimer timer;
        timer.start();
        m_parec.readAllStandardOutput();
        while (timer.elapsed() < timeout) {
            QTest::qWait(200);
            if (soundingLevel(m_parec.readAllStandardOutput()) > threshold)
                return true;
        }
        return false;
    }

    // Samples that the last level() read: proof that the recorder works.
    int recordedSamples() const { return m_recorded; }

private:
    static double soundingLevel(const QByteArray &samples)
    {
        constexpr int Chunk = 2400; // 50 ms
        const int count = samples.size() / 2;
        double sum = 0;
        int summed = 0;
        for (int first = 0; first < count; first += Chunk) {
            const int last = qMin(first + Chunk, count);
            double chunkSum = 0;
            for (int i = first; i < last; ++i) {
                const double sample = qFromLittleEndian<qint16>(samples.constData() + i * 2);
                chunkSum += sample * sample;
            }
            if (chunkSum > 0) {
                sum += chunkSum;
                summed += last - first;
            }
        }
        return summed ? std::sqrt(sum / summed) : 0;
    }

    QProcess m_parec;
    int m_recorded = 0;
};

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
    void muteHoldsAcrossStreams_data();
    void muteHoldsAcrossStreams();
    void muteHoldsOnAnotherAudioTrack();
    void playsOnWithoutSoundOutput();
    void muteHoldsThroughAnAlbum();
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

    if (qEnvironmentVariable("ORVELLA_TEST_PULSE_MONITOR").isEmpty())
        QSKIP("needs the test PulseAudio server (scripts/with-test-services.sh)");
    const QString tone = TestMedia::tone();
    QVERIFY(!tone.isEmpty());

    SinkRecorder recorder;
    QVERIFY2(recorder.start(), "parec is missing");

    MediaPlayer player;
    player.setVolume(volume);
    player.play(tone);
    QTRY_VERIFY(player.isPlaying());
    if (muted) {
        player.setMuted(true);
        QTRY_VERIFY(player.isMuted());
    }
    QTRY_VERIFY(player.time() >= 1000);

    const double rms = recorder.level(1000);
    QVERIFY2(recorder.recordedSamples() > 24000, qPrintable(QString::number(recorder.recordedSamples())));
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
        return Korvo::MediaPlayerPrivate::get(&player)->engine()->volume();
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
    SinkRecorder recorder;
    QVERIFY2(recorder.start(), "parec is missing");
    const double rms = recorder.level(1000);
    QVERIFY2(rms > 50 && rms < 1800, qPrintable(QString::number(rms)));
}

void tst_MediaPlayerSound::muteHoldsAcrossStreams_data()
{
    QTest::addColumn<bool>("asStreamStarts");

    QTest::newRow("muted after a hand-over") << false;
    // The stream is there and plays at the sound server's level, and the
    // engine may make a change to it only once it has played what it holds
    // (all of so short an entry): muted is told once it is so.
    QTest::newRow("muted as a stream starts") << true;
}

void tst_MediaPlayerSound::muteHoldsAcrossStreams()
{
    QFETCH(bool, asStreamStarts);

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

    if (asStreamStarts) {
        // At the next entry's start, with the window busy a moment: its
        // stream is there by then, and its first report still waits.
        bool muted = false;
        const QMetaObject::Connection starting =
            connect(&player, &MediaPlayer::playingChanged, this, [&player, &muted] {
                if (!muted && player.isPlaying()) {
                    muted = true;
                    QThread::msleep(100);
                    player.setMuted(true);
                }
            });
        QTRY_VERIFY_WITH_TIMEOUT(muted, 10000);
        disconnect(starting);
    } else {
        player.setMuted(true);
    }
    QTRY_VERIFY(player.isMuted());
    SinkRecorder recorder;
    QVERIFY2(recorder.start(), "parec is missing");
    const int before = sources;
    const double rms = recorder.level(2500);
    QVERIFY2(sources >= before + 2, qPrintable(QString::number(sources - before)));
    QVERIFY2(rms < 50, qPrintable(QString::number(rms)));
    QVERIFY(player.isMuted());

    // And unmuted, the next streams are heard again. (A loaded machine may
    // drop an entry or two whole; a stream left muted stays silent for good.)
    player.setMuted(false);
    QTRY_VERIFY(!player.isMuted());
    QVERIFY(recorder.hears(500, 8000));
    QCOMPARE(unable.count(), 0);
}

void tst_MediaPlayerSound::muteHoldsOnAnotherAudioTrack()
{
    if (qEnvironmentVariable("ORVELLA_TEST_PULSE_MONITOR").isEmpty())
        QSKIP("needs the test PulseAudio server (scripts/with-test-services.sh)");
    const QString twoTracks = TestMedia::ensure(
        QStringLiteral("tones-two-tracks-10s.mka"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=10"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=660:sample_rate=48000:duration=10"), QStringLiteral("-map"),
         QStringLiteral("0:a"), QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-c:a"),
         QStringLiteral("libvorbis")});
    QVERIFY(!twoTracks.isEmpty());

    // Another audio track is another stream, which the engine starts at the
    // sound server's level and mute.
    SinkRecorder recorder;
    QVERIFY2(recorder.start(), "parec is missing");
    MediaPlayer player;
    player.play(twoTracks);
    QTRY_VERIFY_WITH_TIMEOUT(player.time() > 500, 10000);
    QTRY_COMPARE(player.availableAudioTracks().size(), 3);
    player.setMuted(true);
    QTRY_VERIFY(player.isMuted());

    const int other = player.audioTrack() == 1 ? 2 : 1;
    player.setAudioTrack(other);
    QTRY_COMPARE(player.audioTrack(), other);
    // All the sink played is recorded, however little it played after the
    // switch; that the track plays at all is heard below.
    const double rms = recorder.level(2500);
    QVERIFY(recorder.recordedSamples() > 0);
    QVERIFY2(rms < 50, qPrintable(QString::number(rms)));
    QVERIFY(player.isMuted());

    // The track plays: unmuted, it is heard.
    player.setMuted(false);
    QVERIFY(recorder.hears(500, 5000));
}

void tst_MediaPlayerSound::playsOnWithoutSoundOutput()
{
    if (qEnvironmentVariable("ORVELLA_TEST_PULSE_MONITOR").isEmpty())
        QSKIP("needs the test PulseAudio server (scripts/with-test-services.sh)");
    const QString shortTone = TestMedia::ensure(
        QStringLiteral("tone-1s.wav"), {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=frequency=440:sample_rate=44100:duration=1")});
    QVERIFY(!shortTone.isEmpty());
    const QString tone = TestMedia::tone();
    const QByteArray server = qgetenv("PULSE_SERVER");
    const auto restore = qScopeGuard([server] { qputenv("PULSE_SERVER", server); });

    // No sound server, and no other output (no sound card here): the sounds
    // play on, in silence and in time, and the window is told once.
    qputenv("PULSE_SERVER", "unix:/nonexistent/native");
    MediaPlayer player;
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
    QSignalSpy missing(&player, &MediaPlayer::soundOutputMissing);
    player.setPlaybackMode(MediaPlayer::Sequential);
    for (int entry = 0; entry < 3; ++entry)
        player.appendMedia(shortTone);
    player.appendMedia(tone);
    player.play(0);
    QTRY_COMPARE_WITH_TIMEOUT(missing.count(), 1, 20000);
    QElapsedTimer timer;
    timer.start();
    QTRY_COMPARE_WITH_TIMEOUT(player.playlistModel()->currentIndex(), 3, 30000);
    // Three one-second entries took about their time, not none.
    QVERIFY2(timer.elapsed() > 1500, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(unable.count(), 0);
    QCOMPARE(missing.count(), 1);

    // The server is back: the next entry is heard.
    qputenv("PULSE_SERVER", server);
    SinkRecorder recorder;
    QVERIFY2(recorder.start(), "parec is missing");
    player.play(0);
    QVERIFY(recorder.hears(1000, 20000));
    QCOMPARE(unable.count(), 0);
}

void tst_MediaPlayerSound::muteHoldsThroughAnAlbum()
{
    if (qEnvironmentVariable("ORVELLA_TEST_PULSE_MONITOR").isEmpty())
        QSKIP("needs the test PulseAudio server (scripts/with-test-services.sh)");
    // Short tracks of other formats, rates and channel counts in turn: a new
    // sound-server stream every few tenths of a second, each given the mute
    // before it starts, while the window goes on answering.
    const auto sound = [](const QString &name, int rate, int channels) {
        return TestMedia::ensure(name, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("sine=frequency=440:sample_rate=%1:duration=0.4").arg(rate),
                                        QStringLiteral("-ac"), QString::number(channels)});
    };
    const QStringList kinds = {sound(QStringLiteral("album-0.4s-48k.flac"), 48000, 2),
                               sound(QStringLiteral("album-0.4s-44k.wav"), 44100, 2),
                               sound(QStringLiteral("album-0.4s-22k-mono.ogg"), 22050, 1)};
    for (const QString &kind : kinds)
        QVERIFY(!kind.isEmpty());

    MediaPlayer player;
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
    int sources = 0;
    connect(&player, &MediaPlayer::sourceChanged, this, [&sources] { ++sources; });
    player.setMuted(true);
    player.setPlaybackMode(MediaPlayer::Sequential);
    constexpr int entries = 45;
    for (int entry = 0; entry < entries; ++entry)
        player.appendMedia(kinds.at(entry % kinds.size()));
    SinkRecorder recorder;
    QVERIFY2(recorder.start(), "parec is missing");
    EventLoopWatch watch;
    watch.start();
    player.play(0);
    // The whole album, heard as nothing.
    double loudest = 0;
    QElapsedTimer timer;
    timer.start();
    while (player.playlistModel()->currentIndex() < entries - 1 && timer.elapsed() < 90000)
        loudest = qMax(loudest, recorder.level(1000));
    watch.stop();
    QVERIFY2(player.playlistModel()->currentIndex() == entries - 1, qPrintable(QString::number(player.playlistModel()->currentIndex())));
    QVERIFY2(loudest < 50, qPrintable(QString::number(loudest)));
    QCOMPARE(unable.count(), 0);
    QVERIFY2(watch.worstGap() < 100, qPrintable(QString::number(watch.worstGap())));
}

QTEST_MAIN(tst_MediaPlayerSound)
#include "tst_mediaplayersound.moc"
