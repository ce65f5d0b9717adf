/*
 * Checks how pictures travel from the engine's callbacks through the frame pool to the item, and
 * who may hold a buffer on the way. Some tests drive the callbacks by hand, in the order setup,
 * lock, unlock, display and cleanup; others play real clips and read the counters. A displayed
 * picture waits in the pool until the GUI thread takes it, so tests either let the event loop run
 * and look at currentFrame(), or keep it still and call takeNewest() themselves. BufferLimit and
 * its hook share one global count to make buffer allocation fail.
 */
#include "enginetest.h"
#include "enginemedia.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "video/mediaplayerrenderer_p.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtTest/QtTest>

#include <atomic>
#include <cstring>
#include <memory>

using Korvo::MediaPlayer;
using Korvo::MediaPlayerPrivate;
using Korvo::VideoFrame;
using Korvo::VideoFrameFormat;
using Korvo::VideoFramePool;

namespace {

// Picture buffers that may still be made before every further one fails;
// negative for no limit.
std::atomic<int> buffersLeft{-1};

// The hook that decides whether a buffer allocation fails; the requested size plays no part. With
// a limit of 2 the first two calls return false and take the count to 1 and 0, and the third
// returns true. The initial -1 is neither counted down nor treated as a limit.
bool failsBeyondTheLimit(qint64)
{
    int left = buffersLeft.load();
    // A failed exchange reloads the local value, so the loop tries again with the current count.
    // After a successful one the local value is still the count before this call, which is why the
    // last permitted buffer is not reported as a failure.
    while (left > 0 && !buffersLeft.compare_exchange_weak(left, left - 1)) {
    }
    return left == 0;
}

// Fails the picture buffers past the first `count` while it exists.
class BufferLimit
{
public:
    explicit BufferLimit(int count)
    {
        // The count is in place before the hook is installed, so the hook cannot run with an old
        // one.
        buffersLeft.store(count);
        VideoFrame::setAllocationFault(&failsBeyondTheLimit);
    }
    // Undoes the constructor in reverse order, also when a failed check returns early from the
    // test. The count is global and is reset to no limit here, so two limits must not overlap.
    ~BufferLimit()
    {
        VideoFrame::setAllocationFault(nullptr);
        buffersLeft.store(-1);
    }
};

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

MediaPlayerPrivate::Renderer &renderer(MediaPlayer &player)
{
    return *MediaPlayerPrivate::get(&player)->pictureRenderer();
}

// Null while the item shows no picture. The frame is replaced as the event loop runs, so a test
// that wants to keep one copies the shared pointer, which keeps the buffer alive.
const QSharedPointer<VideoFrame> &currentFrame(MediaPlayer &player)
{
    return MediaPlayerPrivate::get(&player)->shownFrame();
}

// Covers whole planes, padding at the line ends included, so a stray write anywhere in the planes
// changes the result. A 64x48 picture is hashed as 64 x 48 bytes of luma and twice 32 x 24 of
// chroma, 4608 in all.
QByteArray checksum(const VideoFrame &frame)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const VideoFrameFormat &format = frame.format();
    for (int plane = 0; plane < VideoFrameFormat::planeCount; ++plane)
        hash.addData(reinterpret_cast<const char *>(frame.constPlane(plane)), format.pitches[plane] * format.lines[plane]);
    return hash.result();
}

// The engine's side of the callbacks, driven by hand.
class Engine
{
public:
    // Keeps only a reference, so the player has to outlive this object; the tests declare the
    // player first for that reason.
    explicit Engine(MediaPlayerPrivate::Renderer &sink)
        : sink(sink)
    {
    }

    // Returns what the sink returned: 1 for an accepted format, 0 for a refused one. Chroma, width
    // and height go in as a proposal and come back as agreed, and they stay in the members for
    // show() and for the checks.
    unsigned setup(const char *proposedChroma, unsigned width, unsigned height)
    {
        // Exactly four characters are copied, so the proposal must have at least that many; the
        // fifth byte of the array stays zero.
        std::memcpy(chroma, proposedChroma, 4);
        this->width = width;
        this->height = height;
        // Cleared each time, so values of an earlier format cannot pass for those of this one.
        std::memset(pitches, 0, sizeof(pitches));
        std::memset(lines, 0, sizeof(lines));
        return sink.handleVideoFormatSetup(chroma, &this->width, &this->height, pitches, lines);
    }

    // Writes one picture of `value` bytes and displays it.
    void *show(uchar value)
    {
        void *planes[3] = {};
        void *picture = sink.handleVideoLock(planes);
        // Whole planes are written, padding included, as far as the lock handed any out; the loop
        // ends at the first null one.
        for (int plane = 0; plane < 3 && planes[plane]; ++plane)
            std::memset(planes[plane], value, size_t(pitches[plane]) * lines[plane]);
        sink.handleVideoUnlock(picture, planes);
        sink.handleVideoDisplay(picture);
        // Only good as an identity: formatAgreement() compares it with the address of the frame
        // the item ends up with.
        return picture;
    }

    MediaPlayerPrivate::Renderer &sink;
    char chroma[5] = {};
    // After setup() these hold the agreed size, which can be smaller than the proposed one.
    unsigned width = 0;
    unsigned height = 0;
    unsigned pitches[3] = {};
    unsigned lines[3] = {};
};

} // namespace

// Each test makes its own player, so counters start from nothing and no picture is left over from
// another test. Tests by hand are exact about counts; those with real playback use lower and upper
// bounds, because the number of pictures depends on timing.
class tst_MediaPlayerRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void picturesReachTheItemUntilStopped();
    void audioOnlyMediaShowsNoPicture();
    void formatAgreement_data();
    void formatAgreement();
    void colourDescription_data();
    void colourDescription();
    void absurdFormatIsRefused_data();
    void absurdFormatIsRefused();
    void newestPictureWins();
    void heldBuffersAreNeverWritten();
    void formatChangeWhileABufferIsHeld();
    void poolStaysSmallOverALongRun();
    void laggingGuiThreadKeepsNothingQueued();
    void sourceSizeAndAspectComeFromTheStream_data();
    void sourceSizeAndAspectComeFromTheStream();
    void destroyingWhilePlaying();
    void buffersThatCannotBeMade_data();
    void buffersThatCannotBeMade();
    void playingWhenNoBufferCanBeMade();

private:
    // Path of the clip several tests play, set once in initTestCase().
    QString m_clip;
};

// The clips are made before the tests start, so a missing one is reported here and not as a
// playback timeout later.
void tst_MediaPlayerRenderer::initTestCase()
{
    keepEnginePluginsLoaded();
    m_clip = TestMedia::clip();
    QVERIFY(!m_clip.isEmpty());
    QVERIFY(!EngineMedia::shortClip().isEmpty());
}

void tst_MediaPlayerRenderer::picturesReachTheItemUntilStopped()
{
    MediaPlayer player;
    player.setMuted(true);
    player.setPlaybackMode(MediaPlayer::Sequential);
    player.play(m_clip);

    // Exactly the visible picture, not the decoder's padded buffer, and
    // planar: nothing converts it to RGB on the way.
    QTRY_VERIFY(!currentFrame(player).isNull());
    QCOMPARE(currentFrame(player)->format().size, QSize(320, 240));
    // Pictures keep coming while the clip plays.
    const quint64 taken = renderer(player).statistics().picturesTaken;
    // Ten more than at the first look, so a single picture that merely stays on screen does not
    // pass.
    QTRY_VERIFY(renderer(player).statistics().picturesTaken > taken + 10);

    // At the end the engine keeps its video output and the last picture
    // stays; stopping withdraws the format and the item drops the picture.
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 20000);
    // Runs the event loop a little longer, so that a late withdrawal of the picture would be seen
    // by the next check.
    QTest::qWait(300);
    QVERIFY(!currentFrame(player).isNull());
    player.stop();
    QTRY_VERIFY(currentFrame(player).isNull());
    QVERIFY(!MediaPlayerPrivate::get(&player)->displaySize().isValid());
}

// The item must stay empty when there is nothing to see. A second of sound has to pass first,
// since an empty item right after the start would prove nothing.
void tst_MediaPlayerRenderer::audioOnlyMediaShowsNoPicture()
{
    MediaPlayer player;
    player.setMuted(true);
    player.play(TestMedia::tone());
    QTRY_VERIFY(player.isPlaying());
    QTRY_VERIFY(player.time() >= 1000);
    QVERIFY(currentFrame(player).isNull());
    // Stronger than the empty item: no picture reached the display callback at all.
    QCOMPARE(renderer(player).statistics().picturesDisplayed, quint64(0));
}

void tst_MediaPlayerRenderer::formatAgreement_data()
{
    QTest::addColumn<QByteArray>("proposed");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QByteArray>("chroma");
    QTest::addColumn<QSize>("agreed");
    QTest::addColumn<QVector<unsigned>>("pitches");
    QTest::addColumn<QVector<unsigned>>("lines");

    const QSize screen(1920, 1080);
    // Each chroma plane has half the width and half the lines of the luma plane: 64x32 gives
    // 32x16.
    QTest::newRow("planar") << QByteArray("I420") << QSize(64, 32) << screen << QByteArray("I420")
                            << QSize(64, 32) << QVector<unsigned>{64, 32, 32} << QVector<unsigned>{32, 16, 16};
    QTest::newRow("full-range planar kept") << QByteArray("J420") << QSize(64, 32) << screen
                                            << QByteArray("J420") << QSize(64, 32)
                                            << QVector<unsigned>{64, 32, 32} << QVector<unsigned>{32, 16, 16};
    QTest::newRow("other chroma converted") << QByteArray("NV12") << QSize(64, 32) << screen
                                            << QByteArray("I420") << QSize(64, 32)
                                            << QVector<unsigned>{64, 32, 32} << QVector<unsigned>{32, 16, 16};
    // Pitches are rounded up to a multiple of 32, and halves are rounded up before that. 853
    // becomes 864; its chroma width of 427 becomes 448; 481 lines leave 241 of chroma, so the last
    // odd line keeps its colour.
    QTest::newRow("odd width and height") << QByteArray("I420") << QSize(853, 481) << screen
                                          << QByteArray("I420") << QSize(853, 481)
                                          << QVector<unsigned>{864, 448, 448} << QVector<unsigned>{481, 241, 241};
    // The smallest case of the same rounding: chroma still gets one line, and a single pixel still
    // gets a pitch of 32.
    QTest::newRow("one pixel") << QByteArray("I420") << QSize(1, 1) << screen << QByteArray("I420")
                               << QSize(1, 1) << QVector<unsigned>{32, 32, 32} << QVector<unsigned>{1, 1, 1};
    // A picture larger than the screen is agreed at a size that fits it, here exactly half.
    QTest::newRow("4K on a 1080p screen") << QByteArray("I420") << QSize(3840, 2160) << screen
                                          << QByteArray("I420") << QSize(1920, 1080)
                                          << QVector<unsigned>{1920, 960, 960} << QVector<unsigned>{1080, 540, 540};
    QTest::newRow("4K on a 4K screen") << QByteArray("I420") << QSize(3840, 2160) << QSize(3840, 2160)
                                       << QByteArray("I420") << QSize(3840, 2160)
                                       << QVector<unsigned>{3840, 1920, 1920} << QVector<unsigned>{2160, 1080, 1080};
    // The height is what limits here: 1080 x 1080 / 1920 is 607.5, cut to 607. That gives a pitch
    // of 608, and a chroma width of 304 gives 320.
    QTest::newRow("tall picture, wide screen") << QByteArray("I420") << QSize(1080, 1920) << screen
                                               << QByteArray("I420") << QSize(607, 1080)
                                               << QVector<unsigned>{608, 320, 320} << QVector<unsigned>{1080, 540, 540};
    // An invalid screen size means no limit, so the proposed size is kept.
    QTest::newRow("no screen known") << QByteArray("I420") << QSize(3840, 2160) << QSize()
                                     << QByteArray("I420") << QSize(3840, 2160)
                                     << QVector<unsigned>{3840, 1920, 1920} << QVector<unsigned>{2160, 1080, 1080};
}

// Proposes a format, checks each value that comes back, then sends one picture through to see that
// the buffer really has the agreed layout.
void tst_MediaPlayerRenderer::formatAgreement()
{
    QFETCH(QByteArray, proposed);
    QFETCH(QSize, size);
    QFETCH(QSize, screen);
    QFETCH(QByteArray, chroma);
    QFETCH(QSize, agreed);
    QFETCH(QVector<unsigned>, pitches);
    QFETCH(QVector<unsigned>, lines);

    MediaPlayer player;
    // The limit must be known before the setup call, because the size is agreed there.
    renderer(player).setMaximumSize(screen);
    Engine engine(renderer(player));
    QCOMPARE(engine.setup(proposed.constData(), unsigned(size.width()), unsigned(size.height())), 1u);
    QCOMPARE(QByteArray(engine.chroma, 4), chroma);
    QCOMPARE(QSize(int(engine.width), int(engine.height)), agreed);
    QCOMPARE(QVector<unsigned>(engine.pitches, engine.pitches + 3), pitches);
    QCOMPARE(QVector<unsigned>(engine.lines, engine.lines + 3), lines);

    // The engine writes every line of every plane; the GUI thread gets the
    // picture as written.
    void *picture = engine.show(0x5a);
    QVERIFY(picture);
    QTRY_VERIFY(!currentFrame(player).isNull());
    // The same address on both sides: the item shows the very buffer the engine wrote, without a
    // copy.
    QCOMPARE(static_cast<void *>(currentFrame(player).data()), picture);
    const VideoFrame &frame = *currentFrame(player);
    QCOMPARE(frame.format().size, agreed);
    QCOMPARE(frame.constPlane(0)[0], uchar(0x5a));
    const int last = VideoFrameFormat::planeCount - 1;
    // First byte of the first plane and last byte of the last one. In the planar row the last is
    // byte 32 x 16 - 1 = 511, so a plane handed out too short or at the wrong place would show.
    QCOMPARE(frame.constPlane(last)[int(pitches[last] * lines[last]) - 1], uchar(0x5a));

    engine.sink.handleVideoFormatCleanup();
    QTRY_VERIFY(currentFrame(player).isNull());
}

void tst_MediaPlayerRenderer::colourDescription_data()
{
    QTest::addColumn<QByteArray>("chroma");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("colorSpace");
    QTest::addColumn<bool>("fullRange");

    // The number of lines decides the matrix and the chroma code decides the range: I420 means
    // limited, J420 full.
    QTest::newRow("SD") << QByteArray("I420") << QSize(720, 576) << int(VideoFrameFormat::Bt601) << false;
    QTest::newRow("SD, full range") << QByteArray("J420") << QSize(640, 480) << int(VideoFrameFormat::Bt601) << true;
    QTest::newRow("HD 720") << QByteArray("I420") << QSize(1280, 720) << int(VideoFrameFormat::Bt709) << false;
    QTest::newRow("HD 1080, full range") << QByteArray("J420") << QSize(1920, 1080) << int(VideoFrameFormat::Bt709) << true;
    // As wide as 720 line video but two lines short of it, which shows that the width does not
    // count.
    QTest::newRow("just under 720") << QByteArray("I420") << QSize(1280, 718) << int(VideoFrameFormat::Bt601) << false;
}

void tst_MediaPlayerRenderer::colourDescription()
{
    QFETCH(QByteArray, chroma);
    QFETCH(QSize, size);
    QFETCH(int, colorSpace);
    QFETCH(bool, fullRange);

    MediaPlayer player;
    // Large enough for all the rows, so none is scaled down and each size reaches the choice of
    // matrix unchanged.
    renderer(player).setMaximumSize(QSize(1920, 1080));
    Engine engine(renderer(player));
    QCOMPARE(engine.setup(chroma.constData(), unsigned(size.width()), unsigned(size.height())), 1u);
    const VideoFrameFormat format = renderer(player).pool()->format();
    QCOMPARE(int(format.colorSpace), colorSpace);
    QCOMPARE(format.fullRange, fullRange);

    // Black, white and the chroma extremes land where they should.
    const QMatrix4x4 matrix = format.yuvToRgb();
    // Takes 8-bit codes, hands them to the matrix as fractions of 255, as a shader would read them
    // from a texture, and scales the result back to 0 to 255.
    const auto rgb = [&matrix](int y, int u, int v) {
        const QVector4D c = matrix * QVector4D(y / 255.0f, u / 255.0f, v / 255.0f, 1.0f);
        return QVector3D(c.x(), c.y(), c.z()) * 255.0f;
    };
    const int black = fullRange ? 0 : 16;
    const int white = fullRange ? 255 : 235;
    // The length of the difference is compared, so the error of the three channels together has to
    // stay below half a step.
    QVERIFY(rgb(black, 128, 128).length() < 0.5f);
    QVERIFY((rgb(white, 128, 128) - QVector3D(255, 255, 255)).length() < 0.5f);
    // Red in the stream's own matrix.
    const float kr = colorSpace == VideoFrameFormat::Bt709 ? 0.2126f : 0.299f;
    const float kb = colorSpace == VideoFrameFormat::Bt709 ? 0.0722f : 0.114f;
    // Limited range puts luma on 16 to 235, a span of 219, and chroma on 16 to 240, a span of 224;
    // full range uses 255 for both.
    const float ySpan = fullRange ? 255 : 219;
    const float cSpan = fullRange ? 255 : 224;
    // Pure red has a luma of kr, and its red difference is at the upper extreme. In BT.601,
    // limited range, that makes y 16 + 0.299 x 219 = 81.5, u 128 - 37.8 = 90.2 and v 240.
    const float y = black + kr * ySpan;
    const float u = 128 - kr / (2 * (1 - kb)) * cSpan;
    const float v = 128 + 0.5f * cSpan;
    // Goes to the matrix directly and not through the helper above, whose integer parameters would
    // cut 81.5 to 81 and spoil the half step tolerance.
    const QVector4D red = matrix * QVector4D(y / 255.0f, u / 255.0f, v / 255.0f, 1.0f);
    QVERIFY2((QVector3D(red.x(), red.y(), red.z()) * 255.0f - QVector3D(255, 0, 0)).length() < 0.5f,
             qPrintable(QStringLiteral("%1 %2 %3").arg(red.x() * 255).arg(red.y() * 255).arg(red.z() * 255)));
}

void tst_MediaPlayerRenderer::absurdFormatIsRefused_data()
{
    QTest::addColumn<unsigned>("width");
    QTest::addColumn<unsigned>("height");

    QTest::newRow("no width") << 0u << 240u;
    QTest::newRow("no height") << 320u << 0u;
    QTest::newRow("too wide") << 1000000u << 2u;
    QTest::newRow("pitch overflows") << 0x40000001u << 1u;
}

// A refused format must leave the renderer usable: cleanup may follow a refusal, and the next
// reasonable format is accepted and gives a buffer to write.
void tst_MediaPlayerRenderer::absurdFormatIsRefused()
{
    QFETCH(unsigned, width);
    QFETCH(unsigned, height);

    MediaPlayer player;
    Engine engine(renderer(player));
    QCOMPARE(engine.setup("I420", width, height), 0u);
    engine.sink.handleVideoFormatCleanup();

    // A sane format afterwards still works.
    QCOMPARE(engine.setup("I420", 16, 16), 1u);
    QVERIFY(engine.show(1));
}

// The pool is asked directly, before the event loop runs, so the item cannot take a picture first.
void tst_MediaPlayerRenderer::newestPictureWins()
{
    // The GUI thread runs nothing meanwhile: three pictures are displayed,
    // only the newest waits; the others went back to the pool.
    MediaPlayer player;
    Engine engine(renderer(player));
    QCOMPARE(engine.setup("I420", 8, 8), 1u);
    engine.show(1);
    engine.show(2);
    engine.show(3);

    VideoFramePool &pool = *renderer(player).pool();
    QSharedPointer<VideoFrame> frame;
    // The result tells three cases apart: a newer picture, nothing new since the last call, and a
    // stream that has ended.
    QCOMPARE(pool.takeNewest(&frame, false), VideoFramePool::Change::Picture);
    QCOMPARE(frame->constPlane(0)[0], uchar(3));
    // Three displayed and one left waiting, so two were replaced. Two buffers are enough for that,
    // one waiting while the other is written.
    QCOMPARE(pool.statistics().picturesReplaced, quint64(2));
    QVERIFY(pool.statistics().buffersAlive <= 2);
    QCOMPARE(pool.takeNewest(&frame, false), VideoFramePool::Change::None);

    // The one notification posted finds nothing newer; the item keeps the
    // picture taken here until the stream ends.
    MediaPlayerPrivate::get(&player)->showFrame(frame);
    // Gives the posted notification time to arrive. It must not clear the item just because the
    // pool has nothing newer.
    QTest::qWait(100);
    QCOMPARE(currentFrame(player), frame);
    engine.sink.handleVideoFormatCleanup();
    QTRY_VERIFY(currentFrame(player).isNull());
    // The end of the stream is reported here too, although the item has already reacted to it.
    QCOMPARE(pool.takeNewest(&frame, false), VideoFramePool::Change::NoPicture);
}

// Takes each picture it can get and never lets go, which empties the pool after a few rounds. Each
// picture has its own byte value, so a frame's content tells which one it is.
void tst_MediaPlayerRenderer::heldBuffersAreNeverWritten()
{
    // The render side holds pictures (one on screen, others waiting to be
    // uploaded) while the engine goes on: it writes only buffers nobody
    // holds, and when none is left it writes a spare one that is never
    // shown, rather than one being read.
    MediaPlayer player;
    Engine engine(renderer(player));
    VideoFramePool &pool = *renderer(player).pool();
    QCOMPARE(engine.setup("I420", 64, 48), 1u);

    QVector<QSharedPointer<VideoFrame>> held;
    QVector<QByteArray> sums;
    for (int picture = 1; picture <= 40; ++picture) {
        engine.show(uchar(picture));
        QSharedPointer<VideoFrame> frame;
        if (pool.takeNewest(&frame, false) == VideoFramePool::Change::Picture) {
            QCOMPARE(frame->constPlane(0)[0], uchar(picture));
            held.append(frame);
            sums.append(checksum(*frame));
        }
        // After each new picture all the held ones are hashed again, so a single write into a
        // buffer in use is caught in the round where it happens.
        for (int index = 0; index < held.size(); ++index)
            QCOMPARE(checksum(*held.at(index)), sums.at(index));
    }
    const VideoFramePool::Statistics statistics = pool.statistics();
    // The limit works both ways: nearly the whole capacity can be held, yet the engine's remaining
    // pictures, at least 30 of the 40, are dropped instead of making the pool grow.
    QVERIFY(held.size() >= VideoFramePool::capacity - 1);
    QVERIFY(statistics.picturesDropped >= 30);
    QVERIFY(statistics.maximumBuffersAlive <= VideoFramePool::capacity);

    // Let go, and the engine's pictures reach the screen again, in the same
    // buffers.
    held.clear();
    // Read after the buffers were let go and before the next picture; the same count afterwards
    // means that a returned buffer was used again.
    const quint64 allocated = pool.statistics().buffersAllocated;
    engine.show(99);
    QSharedPointer<VideoFrame> frame;
    QCOMPARE(pool.takeNewest(&frame, false), VideoFramePool::Change::Picture);
    QCOMPARE(frame->constPlane(0)[0], uchar(99));
    QCOMPARE(pool.statistics().buffersAllocated, allocated);
}

void tst_MediaPlayerRenderer::formatChangeWhileABufferIsHeld()
{
    // The render side still holds a picture of the old size when the
    // engine announces a new one: the old buffer stays intact until let go,
    // then it is freed, not reused.
    MediaPlayer player;
    Engine engine(renderer(player));
    VideoFramePool &pool = *renderer(player).pool();
    QCOMPARE(engine.setup("I420", 64, 48), 1u);
    engine.show(7);
    QSharedPointer<VideoFrame> old;
    QCOMPARE(pool.takeNewest(&old, false), VideoFramePool::Change::Picture);
    const QByteArray sum = checksum(*old);

    QCOMPARE(engine.setup("I420", 32, 96), 1u);
    // More pictures than the check needs, so that the new format has every chance to reuse the old
    // buffer by mistake.
    for (int picture = 0; picture < 10; ++picture)
        engine.show(uchar(picture));
    QCOMPARE(checksum(*old), sum);
    QCOMPARE(old->format().size, QSize(64, 48));
    QSharedPointer<VideoFrame> current;
    QCOMPARE(pool.takeNewest(&current, false), VideoFramePool::Change::Picture);
    QCOMPARE(current->format().size, QSize(32, 96));

    const int alive = pool.statistics().buffersAlive;
    // The last reference goes here. The count falls by one at once, which shows that the buffer
    // was freed and not put back for reuse in a format it no longer fits.
    old.reset();
    QCOMPARE(pool.statistics().buffersAlive, alive - 1);

    // Held past the end of the stream too: freed when let go.
    engine.sink.handleVideoFormatCleanup();
    // Cleanup frees what the pool itself still has; the one left is the frame held by this test,
    // and it goes with its last reference.
    QCOMPARE(pool.statistics().buffersAlive, 1);
    current.reset();
    QCOMPARE(pool.statistics().buffersAlive, 0);
}

void tst_MediaPlayerRenderer::poolStaysSmallOverALongRun()
{
    // Real playback, the GUI thread taking pictures as they come: a few
    // buffers serve the whole clip, and they are all freed at the end.
    MediaPlayer player;
    player.setMuted(true);
    player.setPlaybackMode(MediaPlayer::Sequential);
    player.play(EngineMedia::longClip());
    QTRY_VERIFY(renderer(player).statistics().picturesTaken > 5);
    // Taken once playback has settled, so that later growth can be told from the buffers made at
    // the start.
    const quint64 allocated = renderer(player).statistics().buffersAllocated;
    QTRY_VERIFY_WITH_TIMEOUT(renderer(player).statistics().picturesDisplayed > 150, 30000);

    const VideoFramePool::Statistics statistics = renderer(player).statistics();
    // Counts the buffers ever made, not those alive: more than 150 pictures within the capacity
    // means that they are reused.
    QVERIFY2(statistics.buffersAllocated <= quint64(VideoFramePool::capacity),
             qPrintable(QString::number(statistics.buffersAllocated)));
    QVERIFY(statistics.buffersAllocated - allocated <= 2);
    QVERIFY(statistics.maximumBuffersAlive <= VideoFramePool::capacity);

    player.stop();
    QTRY_VERIFY(currentFrame(player).isNull());
    // The item holds a reference to the picture it shows, so the count can reach zero only after
    // the wait above has seen it dropped.
    QCOMPARE(renderer(player).statistics().buffersAlive, 0);
}

void tst_MediaPlayerRenderer::laggingGuiThreadKeepsNothingQueued()
{
    MediaPlayer player;
    player.setMuted(true);
    player.play(m_clip);
    QTRY_VERIFY(!currentFrame(player).isNull());

    // A stalled GUI thread: 25 pictures a second keep arriving, each
    // replacing the one before.
    const VideoFramePool::Statistics before = renderer(player).statistics();
    // Sleeps instead of using qWait(), which would run the event loop and let the item take
    // pictures. At 25 a second about 37 arrive; asking for 10 leaves room for a slow machine.
    QThread::msleep(1500);
    const VideoFramePool::Statistics stalled = renderer(player).statistics();
    QVERIFY(stalled.picturesDisplayed >= before.picturesDisplayed + 10);
    // One less than the displayed ones: the first picture of the stall may find nothing waiting to
    // replace.
    QVERIFY(stalled.picturesReplaced >= before.picturesReplaced + 9);
    QVERIFY(stalled.buffersAlive <= VideoFramePool::capacity);
    // Pictures are taken on the GUI thread only, and it was asleep.
    QCOMPARE(stalled.picturesTaken, before.picturesTaken);

    // Once the loop runs again the newest picture is taken, and pictures
    // flow one by one.
    QTRY_VERIFY(renderer(player).statistics().picturesTaken > stalled.picturesTaken + 5);
    // The picture now shown is later than all those displayed up to the end of the stall, so no
    // old one was kept for catching up.
    QVERIFY(currentFrame(player)->sequence > stalled.picturesDisplayed);
}

void tst_MediaPlayerRenderer::sourceSizeAndAspectComeFromTheStream_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("displaySize");

    // 240 and 1080 lines are coded with padding below (256, 1088); the
    // engine still delivers only the visible lines.
    QTest::newRow("padded height") << "padded-320x240.mp4" << "testsrc=size=320x240:rate=25:duration=2"
                                   << "null" << QSize(320, 240) << QSize(320, 240);
    // 720x576 stored, pixels 64:45 wide: a 16:9 picture, as on DVDs.
    QTest::newRow("anamorphic") << "anamorphic-720x576.mp4" << "testsrc=size=720x576:rate=25:duration=3"
                                << "setsar=64/45" << QSize(720, 576) << QSize(1024, 576);
    // H.264 in 4:2:0 needs even sizes; FFV1 takes any.
    QTest::newRow("odd size") << "odd-853x481.mkv" << "testsrc=size=853x481:rate=25:duration=2"
                              << "null" << QSize(853, 481) << QSize(853, 481);
}

// Tells the stored size from the size to show: 720 columns of 64:45 pixels are 1024 wide on
// screen, while the buffer still has 720.
void tst_MediaPlayerRenderer::sourceSizeAndAspectComeFromTheStream()
{
    QFETCH(QString, name);
    QFETCH(QString, source);
    QFETCH(QString, filter);
    QFETCH(QSize, size);
    QFETCH(QSize, displaySize);

    // The codec follows the file name, so a row chooses it by its extension.
    const QStringList codec = name.endsWith(QLatin1String(".mkv"))
        ? QStringList{QStringLiteral("-c:v"), QStringLiteral("ffv1")}
        : QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                      QStringLiteral("ultrafast")};
    const QString clip = TestMedia::ensure(
        name, QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source,
                          QStringLiteral("-vf"), filter, QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")}
            + codec);
    QVERIFY(!clip.isEmpty());

    MediaPlayer player;
    player.setMuted(true);
    player.play(clip);
    QTRY_VERIFY(!currentFrame(player).isNull());
    QCOMPARE(currentFrame(player)->format().size, size);
    QCOMPARE(currentFrame(player)->format().displaySize, displaySize);
    // The item reports the same display size as the frame it shows.
    QCOMPARE(MediaPlayerPrivate::get(&player)->displaySize(), displaySize);
}

// Destroys a playing item four times. Even rounds keep a frame beyond the player's life, odd ones
// let playback run a little longer first; in neither may a signal arrive afterwards.
void tst_MediaPlayerRenderer::destroyingWhilePlaying()
{
    int lateNotifications = 0;
    for (int round = 0; round < 4; ++round) {
        // Declared outside the inner block, so the connections' context outlives the player and
        // does not itself stop a late notification.
        QObject context;
        int notifications = 0;
        QSharedPointer<VideoFrame> kept;
        {
            auto player = std::make_unique<MediaPlayer>();
            player->setMuted(true);
            const auto count = [&notifications] { ++notifications; };
            connect(player.get(), &MediaPlayer::timeChanged, &context, count);
            connect(player.get(), &MediaPlayer::playingChanged, &context, count);
            connect(player.get(), &MediaPlayer::sourceChanged, &context, count);
            player->appendMedia(fileUrl(m_clip));
            player->play(0);
            QTRY_VERIFY(!currentFrame(*player).isNull());
            QTRY_VERIFY(player->isPlaying());
            // Some rounds end with notifications and pictures still queued,
            // some with a picture still held by the render side.
            if (round % 2)
                QTest::qWait(100);
            else
                kept = currentFrame(*player);
        }
        const int atDestruction = notifications;
        // Runs the event loop, so that anything still queued for the destroyed player would be
        // delivered and counted.
        QTest::qWait(300);
        lateNotifications += notifications - atDestruction;
        if (kept)
            QCOMPARE(kept->format().size, QSize(320, 240));
    }
    QCOMPARE(lateNotifications, 0);
}

void tst_MediaPlayerRenderer::buffersThatCannotBeMade_data()
{
    QTest::addColumn<int>("buffers");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("shown");

    QTest::newRow("none") << 0 << false << false;
    // Only the spare, which is never shown.
    QTest::newRow("one") << 1 << true << false;
    // One buffer goes to the spare and the other can be shown, the smallest number with which a
    // picture appears.
    QTest::newRow("two") << 2 << true << true;
}

void tst_MediaPlayerRenderer::buffersThatCannotBeMade()
{
    QFETCH(int, buffers);
    QFETCH(bool, accepted);
    QFETCH(bool, shown);

    MediaPlayer player;
    Engine engine(renderer(player));
    VideoFramePool &pool = *renderer(player).pool();
    {
        // Applies to this block only; the checks after it run with allocation working again.
        const BufferLimit limit(buffers);
        // A format is taken only with the buffers to write it into; the
        // engine then goes on without the picture.
        QCOMPARE(engine.setup("I420", 64, 48), accepted ? 1u : 0u);
        if (accepted) {
            // Every lock hands out planes, whatever could be made, with
            // the render side holding what it took.
            QVector<QSharedPointer<VideoFrame>> held;
            for (int picture = 1; picture <= 20; ++picture) {
                void *planes[3] = {};
                void *written = engine.sink.handleVideoLock(planes);
                // With two buffers, the render side soon holds the one that can be shown, and the
                // remaining locks are served by the spare. None may come back empty, since the
                // engine writes to whatever it is given.
                QVERIFY(written);
                for (int plane = 0; plane < 3; ++plane) {
                    QVERIFY(planes[plane]);
                    std::memset(planes[plane], picture, size_t(engine.pitches[plane]) * engine.lines[plane]);
                }
                engine.sink.handleVideoUnlock(written, planes);
                engine.sink.handleVideoDisplay(written);
                QSharedPointer<VideoFrame> frame;
                if (pool.takeNewest(&frame, false) == VideoFramePool::Change::Picture) {
                    QCOMPARE(frame->constPlane(0)[0], uchar(picture));
                    held.append(frame);
                }
            }
            // A picture reaches the render side exactly in the row that has a buffer besides the
            // spare.
            QCOMPARE(!held.isEmpty(), shown);
            // The spare is not in this count: a limit of 2 permits one pool buffer and a limit of
            // 1 permits none.
            QVERIFY(pool.statistics().buffersAllocated <= quint64(qMax(0, buffers - 1)));
        }
        // Called in each row, also after a refused setup.
        engine.sink.handleVideoFormatCleanup();
    }
    QTRY_VERIFY(currentFrame(player).isNull());

    // Memory again, and the next format is taken.
    QCOMPARE(engine.setup("I420", 64, 48), 1u);
    // The earlier failure leaves no trace: the same renderer hands out a buffer again.
    QVERIFY(engine.show(1));
}

void tst_MediaPlayerRenderer::playingWhenNoBufferCanBeMade()
{
    // Real playback: the engine is refused the picture and goes on with the
    // sound, and the item shows only its fill.
    const BufferLimit limit(0);
    // Declared after the limit and so destroyed before it, which keeps allocation failing for the
    // player's whole life.
    MediaPlayer player;
    player.setMuted(true);
    player.play(m_clip);
    // The clock moving past a second shows that playback goes on without a picture.
    QTRY_VERIFY_WITH_TIMEOUT(player.time() > 1000, 20000);
    QVERIFY(currentFrame(player).isNull());
    QCOMPARE(renderer(player).statistics().picturesDisplayed, quint64(0));
    player.stop();
    QTRY_VERIFY(!player.isPlaying());
}

// Supplies main() with an application object. The moc output is included below because the test
// class, with its Q_OBJECT, is declared in this source and not in a header.
QTEST_MAIN(tst_MediaPlayerRenderer)
#include "tst_mediaplayerrenderer.moc"
