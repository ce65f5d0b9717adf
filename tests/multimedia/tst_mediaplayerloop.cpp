/*
 * Sets, marks and clears A-B spans through a player's LoopControl and checks both the stored
 * bounds and where playback goes. play() brings the clip up with its duration known, and sample()
 * then polls the time to find its range and count the jumps back. Times are in milliseconds, and a
 * bound of -1 means it isn't set. Playback may be seen a little past the end before it returns, so
 * upper limits allow 500 ms. Spies on changed() hold it to one signal per real change.
 */
#include "enginetest.h"
#include "enginemedia.h"
#include "mediaplayer.h"
#include "playback/loopcontrol.h"
#include "testmedia.h"

#include <QtCore/QElapsedTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using Korvo::MediaPlayer;

// The A-B loop on the real engine playing a real clip.
class tst_MediaPlayerLoop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void staysInsideTheSpan();
    void clearingLetsItRunOn();
    void toTheEnd();
    void seekingInsideKeepsIt_data();
    void seekingInsideKeepsIt();
    void seekingOutsideEndsIt_data();
    void seekingOutsideEndsIt();
    void anotherEntryEndsIt();
    void markedAtTheTimeShown();
    void endMarkedGoesBack_data();
    void endMarkedGoesBack();
    void span_data();
    void span();

private:
    // Plays the 12 s clip muted, from its start.
    static bool play(MediaPlayer &player);
    // Samples the time every few milliseconds for `milliseconds`; the lowest
    // and highest seen, and how often it went back.
    struct Samples
    {
        // Starting values that the first sample replaces, whatever time it reads.
        qint64 lowest = std::numeric_limits<qint64>::max();
        qint64 highest = -1;
        int returns = 0;
    };
    static Samples sample(MediaPlayer &player, int milliseconds);
};

void tst_MediaPlayerLoop::initTestCase()
{
    keepEnginePluginsLoaded();
    QVERIFY(!EngineMedia::longClip().isEmpty());
    QVERIFY(!TestMedia::clip().isEmpty());
}

bool tst_MediaPlayerLoop::play(MediaPlayer &player)
{
    player.setMuted(true);
    player.setPlaybackMode(MediaPlayer::Sequential);
    player.play(EngineMedia::longClip());
    // The duration has to be known before a span is set, because set() cuts the end to it, and
    // looping needs an entry that can seek.
    return QTest::qWaitFor([&] { return player.isPlaying() && player.duration() > 0 && player.isSeekable(); },
                           10000);
}

tst_MediaPlayerLoop::Samples tst_MediaPlayerLoop::sample(MediaPlayer &player, int milliseconds)
{
    Samples samples;
    qint64 previous = -1;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) {
        // qWait() runs the event loop between samples, so the player can go on handling its
        // updates; a plain sleep would hold them up.
        QTest::qWait(10);
        const qint64 time = player.time();
        samples.lowest = qMin(samples.lowest, time);
        samples.highest = qMax(samples.highest, time);
        // Any drop in time counts as one return: 3990, 4010, 2005 gives one. The -1 start value
        // keeps the first sample from being compared with nothing.
        if (previous >= 0 && time < previous)
            ++samples.returns;
        previous = time;
    }
    return samples;
}

void tst_MediaPlayerLoop::staysInsideTheSpan()
{
    MediaPlayer player;
    QVERIFY(play(player));
    QSignalSpy loopChanged(player.playback()->loop(), &Korvo::LoopControl::changed);
    player.playback()->loop()->set(2000, 4000);
    QCOMPARE(loopChanged.count(), 1);
    QCOMPARE(player.playback()->loop()->start(), qint64(2000));
    QCOMPARE(player.playback()->loop()->end(), qint64(4000));

    // From before the span, playback enters it and stays: between 2 and
    // 4.5 s for 10 s of playback, going back several times.
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 2000, 5000);
    // Sampling starts only after the span is entered, or the run-up would spoil the lowest value.
    // Ten seconds in a span of two make about five returns; asking for three leaves room for the
    // time the seeks take.
    const Samples samples = sample(player, 10000);
    QVERIFY2(samples.lowest >= 2000 && samples.highest <= 4500,
             qPrintable(QStringLiteral("%1 to %2").arg(samples.lowest).arg(samples.highest)));
    QVERIFY2(samples.returns >= 3, qPrintable(QString::number(samples.returns)));
    QVERIFY(player.isPlaying());
}

void tst_MediaPlayerLoop::toTheEnd()
{
    // A loop that ends where the entry does returns before the entry ends.
    MediaPlayer player;
    QVERIFY(play(player));
    // An end past the entry is cut to its duration. On the 12 s clip that leaves a span of about 3
    // s, so 8 s of sampling fits two returns.
    player.playback()->loop()->set(9000, player.duration() + 1000);
    QCOMPARE(player.playback()->loop()->end(), player.duration());
    player.setTime(9000);
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 9000, 5000);
    const Samples samples = sample(player, 8000);
    QVERIFY2(samples.lowest >= 9000 && samples.returns >= 2,
             qPrintable(QStringLiteral("%1 to %2, %3 returns").arg(samples.lowest).arg(samples.highest).arg(samples.returns)));
    QVERIFY(player.isPlaying());
    QCOMPARE(player.playback()->loop()->start(), qint64(9000));
}

void tst_MediaPlayerLoop::clearingLetsItRunOn()
{
    MediaPlayer player;
    QVERIFY(play(player));
    player.playback()->loop()->set(1000, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 1000, 5000);
    QVERIFY(sample(player, 3000).highest <= 3500);

    // Attached after set(), so just the clearing is counted.
    QSignalSpy loopChanged(player.playback()->loop(), &Korvo::LoopControl::changed);
    player.playback()->loop()->clear();
    QCOMPARE(loopChanged.count(), 1);
    QCOMPARE(player.playback()->loop()->start(), qint64(-1));
    QCOMPARE(player.playback()->loop()->end(), qint64(-1));
    // 4000 is beyond the 3500 that the loop was held to above, so reaching it shows that playback
    // no longer turns back.
    QTRY_VERIFY_WITH_TIMEOUT(player.time() > 4000, 6000);
    // Clearing when no span is set changes nothing and must not be signalled.
    player.playback()->loop()->clear();
    QCOMPARE(loopChanged.count(), 1);
}

void tst_MediaPlayerLoop::seekingInsideKeepsIt_data()
{
    QTest::addColumn<qint64>("target");
    QTest::addColumn<bool>("paused");

    // Both bounds count as inside: seeking exactly to 1000 or 3000 keeps the loop.
    QTest::newRow("middle") << qint64(2000) << false;
    QTest::newRow("start") << qint64(1000) << false;
    // At the end itself, playback goes back to the start as it runs on.
    QTest::newRow("end") << qint64(3000) << false;
    QTest::newRow("end, paused") << qint64(3000) << true;
}

void tst_MediaPlayerLoop::seekingInsideKeepsIt()
{
    QFETCH(qint64, target);
    QFETCH(bool, paused);

    MediaPlayer player;
    QVERIFY(play(player));
    player.playback()->loop()->set(1000, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 1000, 5000);
    QSignalSpy loopChanged(player.playback()->loop(), &Korvo::LoopControl::changed);

    if (paused) {
        player.pause();
        QTRY_VERIFY(player.isPaused());
    }
    player.setTime(target);
    if (paused) {
        // Held at the end itself, the player doesn't jump back while paused; the return comes once
        // playback runs again.
        QTRY_COMPARE(player.time(), target);
        player.play();
        QTRY_VERIFY(player.isPlaying());
    }
    QCOMPARE(player.playback()->loop()->start(), qint64(1000));
    QCOMPARE(player.playback()->loop()->end(), qint64(3000));
    const Samples samples = sample(player, 4000);
    // Here the lower limit has 500 ms of slack too. Even from 1000 the end is reached after about
    // 2 s, so 4 s of sampling sees at least one return.
    QVERIFY2(samples.lowest >= 500 && samples.highest <= 3500 && samples.returns >= 1,
             qPrintable(QStringLiteral("%1 to %2, %3 returns")
                            .arg(samples.lowest)
                            .arg(samples.highest)
                            .arg(samples.returns)));
    // Going back to the start is a seek, not a change of the span, so it isn't signalled.
    QCOMPARE(loopChanged.count(), 0);
    QCOMPARE(player.playback()->loop()->start(), qint64(1000));
}

void tst_MediaPlayerLoop::seekingOutsideEndsIt_data()
{
    QTest::addColumn<qint64>("target");
    QTest::addColumn<bool>("paused");

    QTest::newRow("beyond the end") << qint64(7000) << false;
    // Playback itself may be seen up to 500 ms past the end with the loop intact, yet a seek to
    // 3100 ends it: the target of the seek decides, not the time reached.
    QTest::newRow("just beyond the end") << qint64(3100) << false;
    QTest::newRow("before the start") << qint64(400) << false;
    QTest::newRow("beyond the end, paused") << qint64(7000) << true;
}

// Each row seeks out of a span from 1000 to 3000 and then waits until playback is a second past
// the later of the target and the old end. From 7000 that is 8000; from 400 it is 4000, which
// playback reaches only by crossing 3000 without turning back.
void tst_MediaPlayerLoop::seekingOutsideEndsIt()
{
    QFETCH(qint64, target);
    QFETCH(bool, paused);

    MediaPlayer player;
    QVERIFY(play(player));
    player.playback()->loop()->set(1000, 3000);
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 1000, 5000);
    QSignalSpy loopChanged(player.playback()->loop(), &Korvo::LoopControl::changed);

    if (paused) {
        player.pause();
        QTRY_VERIFY(player.isPaused());
    }
    player.setTime(target);
    // The span is gone as soon as setTime() returns, also while paused.
    QCOMPARE(player.playback()->loop()->start(), qint64(-1));
    QCOMPARE(player.playback()->loop()->end(), qint64(-1));
    QTRY_COMPARE(loopChanged.count(), 1);
    if (paused) {
        player.play();
        QTRY_VERIFY(player.isPlaying());
    }
    // Playback runs on from there, through where the span ended.
    QTRY_VERIFY_WITH_TIMEOUT(player.time() > qMax<qint64>(target, 3000) + 1000, 8000);
    QCOMPARE(loopChanged.count(), 1);
}

void tst_MediaPlayerLoop::anotherEntryEndsIt()
{
    MediaPlayer player;
    QVERIFY(play(player));
    player.playback()->loop()->set(1000, 3000);
    QSignalSpy loopChanged(player.playback()->loop(), &Korvo::LoopControl::changed);
    player.play(TestMedia::clip());
    // The old span is dropped in the course of the switch, so the signal is waited for.
    QTRY_COMPARE(loopChanged.count(), 1);
    QCOMPARE(player.playback()->loop()->start(), qint64(-1));
    QCOMPARE(player.playback()->loop()->end(), qint64(-1));
    // The new entry plays through where the old span ended.
    QTRY_VERIFY_WITH_TIMEOUT(player.time() > 3500, 8000);
}

void tst_MediaPlayerLoop::markedAtTheTimeShown()
{
    MediaPlayer player;
    QVERIFY(play(player));
    player.pause();
    QTRY_VERIFY(player.isPaused());
    QSignalSpy loopChanged(player.playback()->loop(), &Korvo::LoopControl::changed);

    // First the start ...
    player.setTime(6000);
    // mark() takes the time the player reports. Paused, that is exactly the time just sought, so
    // the bounds can be compared to the millisecond.
    player.playback()->loop()->mark();
    QCOMPARE(player.playback()->loop()->start(), qint64(6000));
    QCOMPARE(player.playback()->loop()->end(), qint64(-1));
    // ... then the end, here before the start: the span lies between them.
    player.setTime(2500);
    player.playback()->loop()->mark();
    QCOMPARE(player.playback()->loop()->start(), qint64(2500));
    QCOMPARE(player.playback()->loop()->end(), qint64(6000));
    // A third mark clears it.
    player.playback()->loop()->mark();
    QCOMPARE(player.playback()->loop()->start(), qint64(-1));
    QCOMPARE(player.playback()->loop()->end(), qint64(-1));
    // One signal per mark: the start set, the span completed, the span cleared.
    QCOMPARE(loopChanged.count(), 3);

    // The same time twice makes no span.
    player.playback()->loop()->mark();
    // Still paused at 2500, so this mark would make an empty span. It is ignored and the start
    // stays, which leaves the count at 3 + 1 = 4.
    player.playback()->loop()->mark();
    QCOMPARE(player.playback()->loop()->start(), qint64(2500));
    QCOMPARE(player.playback()->loop()->end(), qint64(-1));
    QCOMPARE(loopChanged.count(), 4);
}

void tst_MediaPlayerLoop::span_data()
{
    QTest::addColumn<qint64>("start");
    QTest::addColumn<qint64>("end");
    QTest::addColumn<qint64>("loopStart");
    QTest::addColumn<qint64>("loopEnd");

    QTest::newRow("inside") << qint64(1000) << qint64(5000) << qint64(1000) << qint64(5000);
    QTest::newRow("reversed") << qint64(5000) << qint64(1000) << qint64(1000) << qint64(5000);
    // -2: the clip's duration.
    QTest::newRow("beyond both ends") << qint64(-500) << qint64(99000) << qint64(0) << qint64(-2);
    QTest::newRow("empty") << qint64(3000) << qint64(3000) << qint64(-1) << qint64(-1);
    // Both bounds are cut to the duration, which makes them equal, so no span is left to set.
    QTest::newRow("empty past the end") << qint64(20000) << qint64(30000) << qint64(-1) << qint64(-1);
}

void tst_MediaPlayerLoop::span()
{
    QFETCH(qint64, start);
    QFETCH(qint64, end);
    QFETCH(qint64, loopStart);
    QFETCH(qint64, loopEnd);

    MediaPlayer player;
    // Without media there is nothing to loop.
    player.playback()->loop()->set(start, end);
    QCOMPARE(player.playback()->loop()->start(), qint64(-1));

    QVERIFY(play(player));
    if (loopEnd == -2)
        loopEnd = player.duration();
    QSignalSpy loopChanged(player.playback()->loop(), &Korvo::LoopControl::changed);
    player.playback()->loop()->set(start, end);
    QCOMPARE(player.playback()->loop()->start(), loopStart);
    QCOMPARE(player.playback()->loop()->end(), loopEnd);
    QCOMPARE(loopChanged.count(), loopStart >= 0 ? 1 : 0);
    // Setting the same input again gives the same span, so the count must not grow. This holds for
    // input that gets adjusted too: 5000 to 1000 becomes 1000 to 5000 both times.
    player.playback()->loop()->set(start, end);
    QCOMPARE(loopChanged.count(), loopStart >= 0 ? 1 : 0);
}

void tst_MediaPlayerLoop::endMarkedGoesBack_data()
{
    QTest::addColumn<bool>("paused");

    QTest::newRow("playing") << false;
    QTest::newRow("paused") << true;
}

void tst_MediaPlayerLoop::endMarkedGoesBack()
{
    QFETCH(bool, paused);

    // The end marked where playback stands: it has been reached, so
    // playback goes back to the start at once and loops from there.
    MediaPlayer player;
    QVERIFY(play(player));
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 1000, 5000);
    player.playback()->loop()->mark();
    // Marked during playback, the start can't be known beforehand; it is read back and the later
    // limits are built on it.
    const qint64 start = player.playback()->loop()->start();
    QVERIFY(start >= 1000);
    // Makes the span at least 2 s long, well clear of the limit of start + 1000 used below to
    // recognise the jump back.
    QTRY_VERIFY_WITH_TIMEOUT(player.time() >= start + 2000, 5000);
    if (paused) {
        player.pause();
        QTRY_VERIFY(player.isPaused());
    }
    QSignalSpy timeChanged(&player, &MediaPlayer::timeChanged);
    player.playback()->loop()->mark();
    const qint64 end = player.playback()->loop()->end();
    QVERIFY2(end >= start + 2000, qPrintable(QStringLiteral("%1 to %2").arg(start).arg(end)));
    // Checked before events are processed again: marking the end must itself move the time.
    QVERIFY(!timeChanged.isEmpty());
    if (paused) {
        // Shown at once, and held there.
        QCOMPARE(player.time(), start);
        QVERIFY(player.isPaused());
        player.play();
        QTRY_VERIFY(player.isPlaying());
    } else {
        // While playing, the time has already run on from the start, so it is only bounded. The
        // end lies at start + 2000 or later, so a time this low proves the return.
        QTRY_VERIFY_WITH_TIMEOUT(player.time() < start + 1000, 3000);
    }
    const Samples samples = sample(player, 6000);
    // No slack below the start here: the seek back must not land before it. Six seconds are
    // sampled so that a span of little more than 2 s gives two returns.
    QVERIFY2(samples.lowest >= start && samples.highest <= end + 500 && samples.returns >= 2,
             qPrintable(QStringLiteral("%1 to %2 in %3 to %4, %5 returns")
                            .arg(samples.lowest)
                            .arg(samples.highest)
                            .arg(start)
                            .arg(end)
                            .arg(samples.returns)));
    QCOMPARE(player.playback()->loop()->start(), start);
    QCOMPARE(player.playback()->loop()->end(), end);
}

QTEST_MAIN(tst_MediaPlayerLoop)

#include "tst_mediaplayerloop.moc"
