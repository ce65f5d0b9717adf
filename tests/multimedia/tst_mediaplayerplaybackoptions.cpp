/*
 * Drives a player on the real libVLC engine through its playback control and checks the rate and
 * the sound and subtitle delays. The tests set an option, then compare what the control reads
 * back, how often it announced a change and what libVLC's own getters report. Where a getter can't
 * prove the effect it is measured instead: speed as media time against wall-clock time, pitch by
 * counting zero crossings recorded from a PulseAudio monitor. Two clips that differ in title let
 * the tests for consecutive entries tell when the player has moved on.
 */
#include "enginetest.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "testmedia.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QtEndian>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <cmath>
#include <limits>

using Korvo::MediaPlayer;
using Korvo::MediaPlayerPrivate;

namespace {

// 60 s of a 440 Hz tone under a small moving picture, titled by `name`.
QString clip(const QString &name)
{
    // The name goes into the file name and the title, so A and B are separate files and a test can
    // wait for "Options B" to know that the next entry has arrived. 60 s outlasts the longest use:
    // about 4 s at normal speed and then 3.5 s at rate 2 come to some 11 s of media time.
    return TestMedia::ensure(QStringLiteral("options-%1.mp4").arg(name),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=160x120:rate=15:duration=60"),
                              QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=440:sample_rate=48000:duration=60"),
                              QStringLiteral("-c:v"), QStringLiteral("libx264"),
                              QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
                              QStringLiteral("-g"), QStringLiteral("15"),
                              QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
                              QStringLiteral("-metadata"), QStringLiteral("title=Options %1").arg(name)});
}

// Reaches behind the public interface to the libVLC player, so that a test can see what the engine
// holds and not just what the control remembers. The handle is borrowed: nothing here releases it,
// and it is used for getters alone.
libvlc_media_player_t *engine(MediaPlayer &player)
{
    return MediaPlayerPrivate::get(&player)->engine()->get();
}

// Media time gained per wall-clock time over `milliseconds` of playback.
double timeRatio(MediaPlayer &player, int milliseconds)
{
    // The wall clock is read again at the end because qWait() may overrun: 6200 ms of media gained
    // in 3100 ms gives 2.0, while dividing by the 3000 ms asked for would give 2.07.
    QElapsedTimer wall;
    const qint64 start = player.time();
    wall.start();
    QTest::qWait(milliseconds);
    return double(player.time() - start) / double(wall.elapsed());
}

// The pitch heard on the null sink: zero crossings of what plays, counted
// only in stretches that carry sound (a starved machine drops buffers).
class PitchListener
{
public:
    // The recorder runs until it is killed. Waiting for its end keeps QProcess from being
    // destroyed with a child that is still running.
    ~PitchListener()
    {
        m_parec.kill();
        m_parec.waitForFinished();
    }

    // True means that the recorder process started, not that sound is arriving. The sample format
    // chosen here is what frequency() counts on: two bytes a sample, one channel, 48000 samples a
    // second. Change them together.
    bool start()
    {
        m_parec.start(QStringLiteral("parec"),
                      {QStringLiteral("--device=") + qEnvironmentVariable("ORVELLA_TEST_PULSE_MONITOR"),
                       QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--rate=48000"),
                       QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=50")});
        return m_parec.waitForStarted();
    }

    // Hertz over the next `milliseconds`; 0 when nothing sounded.
    double frequency(int milliseconds)
    {
        // Sound recorded before the call, perhaps at another rate, is read and thrown away first.
        // qWait() keeps the event loop running, which lets QProcess collect the output in the
        // meantime.
        QTest::qWait(300);
        m_parec.readAllStandardOutput();
        QTest::qWait(milliseconds);
        const QByteArray bytes = m_parec.readAllStandardOutput();
        const int count = bytes.size() / 2;
        constexpr int Chunk = 2400; // 50 ms
        qint64 crossings = 0;
        qint64 sounding = 0;
        // Only whole chunks are looked at: 1500 ms give 72000 samples or 30 chunks, and a shorter
        // rest at the end is left out.
        for (int first = 0; first + Chunk <= count; first += Chunk) {
            int chunkCrossings = 0;
            int peak = 0;
            // 0 means that no side is known yet. The first sample beyond the threshold then sets
            // the side without counting as a crossing, so a chunk may come out one short of the 44
            // crossings that 440 Hz makes in 50 ms.
            int sign = 0;
            for (int i = first; i < first + Chunk; ++i) {
                const int sample = qFromLittleEndian<qint16>(bytes.constData() + i * 2);
                peak = qMax(peak, qAbs(sample));
                // A little hysteresis, so that noise near 0 is no crossing.
                const int now = sample > 200 ? 1 : (sample < -200 ? -1 : sign);
                if (sign != 0 && now != sign)
                    ++chunkCrossings;
                sign = now;
            }
            // A silent chunk must add neither crossings nor time. With 6 of 30 chunks silent, 24 *
            // 44 = 1056 crossings over 1.2 s still give 440 Hz; over the full 1.5 s they would
            // give 352.
            if (peak > 1000) {
                crossings += chunkCrossings;
                sounding += Chunk;
            }
        }
        // A tone crosses zero twice a period, hence the halving. The test on sounding also avoids
        // a division by zero.
        return sounding ? crossings / 2.0 / (sounding / 48000.0) : 0;
    }

private:
    QProcess m_parec;
};

} // namespace

// The speed and the sound and subtitle delays on the real engine playing a
// real clip.
class tst_MediaPlayerPlaybackOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void rateBounds_data();
    void rateBounds();
    void timeAdvancesAtTheRate_data();
    void timeAdvancesAtTheRate();
    void rateHoldsAcrossEntries();
    void pitchKept();
    void delaysReachTheEngine_data();
    void delaysReachTheEngine();
    void delaysResetByTheNextEntry();
};

// When a check fails here Qt Test runs none of the tests, so a clip that can't be made shows up
// once, as the cause, and not as a row of timeouts.
void tst_MediaPlayerPlaybackOptions::initTestCase()
{
    keepEnginePluginsLoaded();
    QVERIFY(!clip(QStringLiteral("A")).isEmpty());
    QVERIFY(!clip(QStringLiteral("B")).isEmpty());
}

// The rate is held between 0.25 and 4. One notification is expected where the result differs from
// the initial 1. Not a number is ignored rather than limited: the rate stays 1 and nothing is
// announced.
void tst_MediaPlayerPlaybackOptions::rateBounds_data()
{
    QTest::addColumn<qreal>("requested");
    QTest::addColumn<qreal>("rate");
    QTest::addColumn<int>("notifications");

    QTest::newRow("2") << qreal(2) << qreal(2) << 1;
    QTest::newRow("0.75") << qreal(0.75) << qreal(0.75) << 1;
    QTest::newRow("1, unchanged") << qreal(1) << qreal(1) << 0;
    QTest::newRow("10, the maximum") << qreal(10) << qreal(4) << 1;
    QTest::newRow("0.1, the minimum") << qreal(0.1) << qreal(0.25) << 1;
    QTest::newRow("0") << qreal(0) << qreal(0.25) << 1;
    QTest::newRow("negative") << qreal(-2) << qreal(0.25) << 1;
    QTest::newRow("not a number") << std::numeric_limits<qreal>::quiet_NaN() << qreal(1) << 0;
}

void tst_MediaPlayerPlaybackOptions::rateBounds()
{
    QFETCH(qreal, requested);
    QFETCH(qreal, rate);
    QFETCH(int, notifications);

    // Nothing is loaded or played, so this also shows that a rate set on an idle player reaches
    // the engine at once.
    MediaPlayer player;
    QCOMPARE(player.playback()->rate(), qreal(1));
    QSignalSpy changed(player.playback(), &Korvo::PlaybackControl::rateChanged);
    player.playback()->setRate(requested);
    QCOMPARE(player.playback()->rate(), rate);
    QCOMPARE(changed.count(), notifications);
    QCOMPARE(libvlc_media_player_get_rate(engine(player)), float(rate));
    // Asked again: nothing changes.
    player.playback()->setRate(requested);
    // The limited value is what has to be compared with the current one: a second request for 10
    // becomes 4, which is already set, so the count stays at 1.
    QCOMPARE(changed.count(), notifications);
}

void tst_MediaPlayerPlaybackOptions::timeAdvancesAtTheRate_data()
{
    QTest::addColumn<qreal>("rate");
    QTest::newRow("0.5") << qreal(0.5);
    QTest::newRow("1.5") << qreal(1.5);
    QTest::newRow("2") << qreal(2);
}

void tst_MediaPlayerPlaybackOptions::timeAdvancesAtTheRate()
{
    QFETCH(qreal, rate);

    MediaPlayer player;
    player.play(clip(QStringLiteral("A")));
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 1000, 20000);
    // Normal speed on this machine now is the yardstick.
    const double normal = timeRatio(player, 3000);
    // A clock that hardly moved would make the division below meaningless, so the test stops here.
    QVERIFY2(normal > 0.5, qPrintable(QString::number(normal)));

    player.playback()->setRate(rate);
    QTRY_VERIFY(player.time() >= 2000);
    // Keeps the changeover to the new rate out of the measured stretch.
    QTest::qWait(500);
    const double chosen = timeRatio(player, 3000);
    const double measured = chosen / normal;
    qInfo("rate %.2f: media time ran %.3f times as fast as at normal speed", rate, measured);
    // The tolerance is a fifth of the rate: 0.4 to 0.6 for 0.5, 1.2 to 1.8 for 1.5, 1.6 to 2.4 for
    // 2. None of these ranges contains 1, so a rate without effect fails in each row.
    QVERIFY2(qAbs(measured - rate) < rate * 0.2,
             qPrintable(QStringLiteral("%1 times normal speed, %2 chosen").arg(measured).arg(rate)));
}

void tst_MediaPlayerPlaybackOptions::rateHoldsAcrossEntries()
{
    MediaPlayer player;
    // Set before anything plays, so the rate has to survive the start of A as well as the step to
    // B.
    player.playback()->setRate(2);
    player.appendMedia(clip(QStringLiteral("A")));
    player.appendMedia(clip(QStringLiteral("B")));
    player.play(0);
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 1000, 20000);
    QSignalSpy changed(player.playback(), &Korvo::PlaybackControl::rateChanged);

    player.next();
    // A is already past 1000 ms, so the time alone would not show that the entry changed. The
    // title does.
    QTRY_COMPARE_WITH_TIMEOUT(player.title(), QStringLiteral("Options B"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 1000, 20000);
    QCOMPARE(player.playback()->rate(), qreal(2));
    QCOMPARE(libvlc_media_player_get_rate(engine(player)), 2.0f);
    QCOMPARE(changed.count(), 0);
    // The time of the new entry runs fast too: about 2 s a second, well
    // above what normal speed can give on any machine.
    QVERIFY(timeRatio(player, 2000) > 1.4);
}

void tst_MediaPlayerPlaybackOptions::pitchKept()
{
    if (qEnvironmentVariable("ORVELLA_TEST_PULSE_MONITOR").isEmpty())
        QSKIP("needs the test PulseAudio server (scripts/with-test-services.sh)");
    PitchListener listener;
    QVERIFY2(listener.start(), "parec is missing");

    MediaPlayer player;
    player.play(clip(QStringLiteral("A")));
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 1000, 20000);
    const double normal = listener.frequency(1500);
    // Proves the measuring itself before the rate is touched: silence reads as 0 and fails here.
    QVERIFY2(qAbs(normal - 440) < 40, qPrintable(QString::number(normal)));

    // Twice as fast, the tone stays at 440 Hz rather than going up to 880.
    player.playback()->setRate(2);
    QTest::qWait(500);
    const double fast = listener.frequency(1500);
    qInfo("tone heard at %.0f Hz at normal speed, %.0f Hz at twice the speed", normal, fast);
    // Accepts 380 to 500 Hz, which rules out both the 880 Hz of a tone sped up without correction
    // and the 0 of silence.
    QVERIFY2(qAbs(fast - 440) < 60, qPrintable(QString::number(fast)));
}

// Delays are in milliseconds, negative for earlier, and are limited to an hour either way: 4000000
// reads back as 3600000. The rows with two different values would show one delay being written
// into the other.
void tst_MediaPlayerPlaybackOptions::delaysReachTheEngine_data()
{
    QTest::addColumn<qint64>("audioDelay");
    QTest::addColumn<qint64>("subtitleDelay");
    QTest::addColumn<qint64>("audioRead");
    QTest::addColumn<qint64>("subtitleRead");

    QTest::newRow("one step later") << qint64(50) << qint64(50) << qint64(50) << qint64(50);
    QTest::newRow("earlier") << qint64(-150) << qint64(-300) << qint64(-150) << qint64(-300);
    QTest::newRow("apart") << qint64(250) << qint64(-2000) << qint64(250) << qint64(-2000);
    QTest::newRow("beyond an hour") << qint64(4000000) << qint64(-4000000) << qint64(3600000)
                                    << qint64(-3600000);
}

void tst_MediaPlayerPlaybackOptions::delaysReachTheEngine()
{
    QFETCH(qint64, audioDelay);
    QFETCH(qint64, subtitleDelay);
    QFETCH(qint64, audioRead);
    QFETCH(qint64, subtitleRead);

    MediaPlayer player;
    // Nothing plays: no delay can be set, and none is announced.
    QSignalSpy audioChanged(player.playback(), &Korvo::PlaybackControl::audioDelayChanged);
    QSignalSpy subtitleChanged(player.playback(), &Korvo::PlaybackControl::subtitleDelayChanged);
    player.playback()->setAudioDelay(audioDelay);
    player.playback()->setSubtitleDelay(subtitleDelay);
    QCOMPARE(player.playback()->audioDelay(), qint64(0));
    QCOMPARE(player.playback()->subtitleDelay(), qint64(0));
    QCOMPARE(audioChanged.count() + subtitleChanged.count(), 0);

    player.play(clip(QStringLiteral("A")));
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 500, 20000);
    QTest::qWait(200);
    // Whatever the start of playback announced is dropped, so that the counts below belong to the
    // two setters.
    audioChanged.clear();
    subtitleChanged.clear();
    player.playback()->setAudioDelay(audioDelay);
    player.playback()->setSubtitleDelay(subtitleDelay);
    QCOMPARE(audioChanged.count(), 1);
    QCOMPARE(subtitleChanged.count(), 1);
    QCOMPARE(player.playback()->audioDelay(), audioRead);
    QCOMPARE(player.playback()->subtitleDelay(), subtitleRead);
    // The engine holds them in microseconds.
    QCOMPARE(libvlc_audio_get_delay(engine(player)), audioRead * 1000);
    // At the limit this is 3600000 * 1000 = 3600000000, more than 32 bits with a sign can hold, so
    // the columns have to be qint64.
    QCOMPARE(libvlc_video_get_spu_delay(engine(player)), subtitleRead * 1000);
    // The same again changes nothing.
    player.playback()->setAudioDelay(audioDelay);
    player.playback()->setSubtitleDelay(subtitleDelay);
    QCOMPARE(audioChanged.count(), 1);
    QCOMPARE(subtitleChanged.count(), 1);
}

// Unlike the rate, the delays belong to one entry. Both are set to something other than 0 first,
// so that the reset is a real change that has to be announced.
void tst_MediaPlayerPlaybackOptions::delaysResetByTheNextEntry()
{
    MediaPlayer player;
    player.appendMedia(clip(QStringLiteral("A")));
    player.appendMedia(clip(QStringLiteral("B")));
    player.play(0);
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 500, 20000);
    player.playback()->setAudioDelay(200);
    player.playback()->setSubtitleDelay(-100);
    QCOMPARE(player.playback()->audioDelay(), qint64(200));

    // What a window bound to the delays would show after each notification.
    QList<qint64> shownAudio;
    QList<qint64> shownSubtitle;
    // The value is read from inside the notification, so a signal sent before the property is
    // updated would record the old delay.
    connect(player.playback(), &Korvo::PlaybackControl::audioDelayChanged, this,
            [&] { shownAudio.append(player.playback()->audioDelay()); });
    connect(player.playback(), &Korvo::PlaybackControl::subtitleDelayChanged, this,
            [&] { shownSubtitle.append(player.playback()->subtitleDelay()); });
    player.next();
    QTRY_COMPARE_WITH_TIMEOUT(player.title(), QStringLiteral("Options B"), 20000);
    QTRY_VERIFY(!shownAudio.isEmpty() && !shownSubtitle.isEmpty());
    // Only the last value shown counts; how many notifications come, and what earlier ones show,
    // is left open.
    QCOMPARE(shownAudio.last(), qint64(0));
    QCOMPARE(shownSubtitle.last(), qint64(0));
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 500, 20000);
    QCOMPARE(libvlc_audio_get_delay(engine(player)), qint64(0));
    QCOMPARE(libvlc_video_get_spu_delay(engine(player)), qint64(0));
}

// The .moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(tst_MediaPlayerPlaybackOptions)
#include "tst_mediaplayerplaybackoptions.moc"
