/*
 * Steps a MediaPlayer through a clip whose pictures carry their index, and checks that a step
 * moves on by one picture and by 40 ms. shownIndex() reads the index from the frame on show, so
 * the picture is checked apart from the reported time. playPaused() first brings a player to a
 * known still picture, while the other tests step during playback or with no picture at all.
 */
#include "enginetest.h"
#include "mediaplayer.h"
#include "video/videocontrol.h"
#include "mediaplayer_p.h"
#include "testmedia.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using Korvo::MediaPlayer;
using Korvo::MediaPlayerPrivate;

namespace {

// The index told by the picture the item shows; -1 without one.
int shownIndex(MediaPlayer &player)
{
    const QSharedPointer<Korvo::VideoFrame> &frame = MediaPlayerPrivate::get(&player)->shownFrame();
    if (!frame)
        return -1;
    const Korvo::VideoFrameFormat &format = frame->format();
    // Rows in memory may be longer than the picture is wide, so the pitch is passed along with the
    // size.
    return TestMedia::pictureIndex(frame->constPlane(0), format.pitches[0], format.size.width(),
                                   format.size.height());
}

} // namespace

// Stepping picture by picture on the real engine, through a clip whose
// pictures tell their index.
class tst_MediaPlayerFrameStep : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void eachStepShowsTheNextPicture();
    void stepWhilePlayingPausesFirst();
    void nothingToStepWithoutPictures();

private:
    static bool playPaused(MediaPlayer &player, qint64 time);
};

void tst_MediaPlayerFrameStep::initTestCase()
{
    keepEnginePluginsLoaded();
    QVERIFY(!TestMedia::indexCodedClip().isEmpty());
    QVERIFY(!TestMedia::tone().isEmpty());
}

bool tst_MediaPlayerFrameStep::playPaused(MediaPlayer &player, qint64 time)
{
    player.setMuted(true);
    player.setPlaybackMode(MediaPlayer::Sequential);
    player.play(TestMedia::indexCodedClip());
    if (!QTest::qWaitFor([&] { return player.isPlaying() && player.video()->hasVideo() && shownIndex(player) >= 0; },
                         10000))
        return false;
    player.pause();
    if (!QTest::qWaitFor([&] { return player.isPaused(); }, 5000))
        return false;
    // At 40 ms a picture, 2000 ms is picture 50. The index wraps at 256, so 10240 ms would read as
    // 0 again.
    player.setTime(time);
    // The picture sought, shown.
    return QTest::qWaitFor([&] { return shownIndex(player) == int(time / 40) % 256; }, 5000);
}

void tst_MediaPlayerFrameStep::eachStepShowsTheNextPicture()
{
    MediaPlayer player;
    QVERIFY(playPaused(player, 2000));
    // Attached after the seek in playPaused(), so that the count equals the number of steps.
    QSignalSpy timeChanged(&player, &MediaPlayer::timeChanged);
    for (int step = 1; step <= 6; ++step) {
        player.video()->stepForward();
        // One picture later, shown, and the time shown with it.
        QTRY_COMPARE(shownIndex(player), 50 + step);
        // No retry here: once the new picture is seen, its time must already be reported. The
        // first step gives picture 51 at 2040 ms.
        QCOMPARE(player.time(), qint64(2000 + 40 * step));
        QCOMPARE(timeChanged.count(), step);
    }
    // And it stays there, paused.
    QTest::qWait(400);
    QVERIFY(player.isPaused());
    QCOMPARE(shownIndex(player), 56);
    QCOMPARE(player.time(), qint64(2240));
}

void tst_MediaPlayerFrameStep::stepWhilePlayingPausesFirst()
{
    MediaPlayer player;
    player.setMuted(true);
    player.play(TestMedia::indexCodedClip());
    QTRY_VERIFY(player.isPlaying() && shownIndex(player) >= 25);

    player.video()->stepForward();
    QTRY_VERIFY(player.isPaused());
    // Held still, then one picture on per step.
    QTest::qWait(300);
    // Where playback stops isn't known beforehand, so the index and time are read after the wait
    // and the next step is measured against them.
    const int held = shownIndex(player);
    const qint64 time = player.time();
    QVERIFY(held >= 0);
    player.video()->stepForward();
    QTRY_COMPARE(shownIndex(player), held + 1);
    QCOMPARE(player.time(), time + 40);
    QVERIFY(player.isPaused());
}

void tst_MediaPlayerFrameStep::nothingToStepWithoutPictures()
{
    MediaPlayer player;
    QSignalSpy timeChanged(&player, &MediaPlayer::timeChanged);
    // Nothing loaded, then sound alone.
    player.video()->stepForward();
    QCOMPARE(timeChanged.count(), 0);
    player.setMuted(true);
    player.play(TestMedia::tone());
    QTRY_VERIFY(player.isPlaying());
    QTRY_VERIFY(player.time() > 0);
    // Not paused by a step it cannot take.
    player.video()->stepForward();
    // A pause takes effect with a delay, so an immediate check would miss one wrongly asked for.
    QTest::qWait(300);
    QVERIFY(player.isPlaying());
}

QTEST_MAIN(tst_MediaPlayerFrameStep)

#include "tst_mediaplayerframestep.moc"
