/*
 * Follows a video picture from the engine's callbacks to the pixels that paint() leaves on a
 * canvas. The renderer agrees on a buffer in handleVideoFormatSetup(), the engine fills it between
 * lock and unlock, and display hands it over to the GUI thread, where it becomes currentFrame and
 * is drawn to fit the item. Some tests play real clips; others call the callbacks themselves in
 * the engine's order, or set currentFrame directly. Hand-overs are applied from the event loop, so
 * the tests wait for them with QTRY macros and use the renderer's statistics to see what was made,
 * replaced or applied.
 */
#include "enginetest.h"
#include "enginemedia.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include <QtCore/QThread>
#include <QtCore/QUrl>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <cstring>
#include <memory>

using Korvo::MediaPlayer;
using Korvo::MediaPlayerPrivate;

namespace {

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

// A player has its renderer from the start: formatAgreement() drives it before anything has been
// played.
MediaPlayerPrivate::Renderer &renderer(MediaPlayer &player)
{
    return *MediaPlayerPrivate::get(&player)->renderer;
}

// Returns a reference to the player's own image, so each call inside a QTRY macro sees the picture
// as it is after the event loop has run.
const QImage &currentFrame(MediaPlayer &player)
{
    return MediaPlayerPrivate::get(&player)->currentFrame;
}

// Looks at the centre pixel only. A new buffer starts out transparent, so an opaque centre means
// that a picture was really written. The null check comes first because an empty image has no
// pixel to read.
bool isOpaque(const QImage &image)
{
    return !image.isNull() && qAlpha(image.pixel(image.width() / 2, image.height() / 2)) == 255;
}

// The bounding rectangle of the pixels that paint() covered.
QRect paintedArea(const QImage &canvas)
{
    // Starts null and grows by one pixel at a time: pixels at (3, 2) and (7, 5) give QRect(3, 2,
    // 5, 4), gaps included. The canvas must be transparent beforehand; if nothing was painted the
    // result equals QRect().
    QRect area;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (qAlpha(canvas.pixel(x, y)) != 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

class tst_MediaPlayerRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void picturesReachTheItemUntilStopped();
    void waitingPictureIsReplacedButNullIsKept();
    void audioOnlyMediaShowsNoPicture();
    void formatAgreement();
    void laggingGuiThreadKeepsOneCopyWaiting();
    void paintKeepsTheVideosAspectRatio();
    void paintGeometry_data();
    void paintGeometry();
    void anamorphicPictureIsDrawnAtItsDisplayAspect();
    void absurdFormatIsRefused_data();
    void absurdFormatIsRefused();
    void picturesAreCopiedIntoRecycledBuffers();
    void destroyingWhilePlaying();

private:
    // Set once by initTestCase() and only read by the tests.
    QString m_clip;
};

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
    // The test waits for playback to end with the clip, so the mode is fixed here and not left to
    // the default.
    player.setPlaybackMode(MediaPlayer::Sequential);
    player.play(m_clip);

    // The engine proposes the decoder's buffer size, which may carry a few
    // lines of padding below the 240 visible ones.
    QTRY_COMPARE(currentFrame(player).width(), 320);
    QVERIFY(currentFrame(player).height() >= 240 && currentFrame(player).height() <= 258);
    // The size alone proves little, since agreeing on a format already hands over a transparent
    // buffer of that size.
    QTRY_VERIFY(isOpaque(currentFrame(player)));
    QCOMPARE(currentFrame(player).format(), QImage::Format_ARGB32);
    // Pictures keep coming while the clip plays.
    const quint64 applied = renderer(player).statistics().handOversApplied;
    QTRY_VERIFY(renderer(player).statistics().handOversApplied > applied + 10);

    // At the end the engine keeps its video output and the last picture
    // stays; stopping withdraws the format and the item drops the picture.
    QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 20000);
    // Gives a withdrawal of the picture time to arrive, so that the check after it means
    // something.
    QTest::qWait(300);
    QVERIFY(!currentFrame(player).isNull());
    player.stop();
    QTRY_VERIFY(currentFrame(player).isNull());
}

void tst_MediaPlayerRenderer::audioOnlyMediaShowsNoPicture()
{
    MediaPlayer player;
    player.setMuted(true);
    player.play(TestMedia::tone());
    QTRY_VERIFY(player.isPlaying());
    QTRY_VERIFY(player.time() >= 1000);
    QVERIFY(currentFrame(player).isNull());
    // Stronger than a null frame: withdrawing a picture counts as a hand-over too, so 0 means that
    // the renderer was never asked for a format or a picture.
    QCOMPARE(renderer(player).statistics().handOversMade, quint64(0));
}

void tst_MediaPlayerRenderer::formatAgreement()
{
    // The callbacks, driven as the engine's video thread would drive them.
    MediaPlayer player;
    MediaPlayerPrivate::Renderer &sink = renderer(player);

    // Four characters and a terminator. The engine passes in the format it proposes and the
    // renderer overwrites it with the one it wants, here BGRA, which in memory matches QImage's
    // ARGB32 on a little-endian machine.
    char chroma[5] = "I420";
    unsigned width = 64;
    unsigned height = 32;
    unsigned pitches[3] = {};
    unsigned lines[3] = {};
    // The return value is the number of picture buffers; 0 would tell libVLC that the setup
    // failed.
    QCOMPARE(sink.handleVideoFormatSetup(chroma, &width, &height, pitches, lines), 1u);
    QCOMPARE(QByteArray(chroma, 4), QByteArray("BGRA"));
    QCOMPARE(width, 64u);
    QCOMPARE(height, 32u);
    // 64 pixels of 4 bytes each. BGRA is packed, so only the first of the three planes is used.
    QCOMPARE(pitches[0], 256u);
    QCOMPARE(lines[0], 32u);

    void *planes[3] = {};
    void *picture = sink.handleVideoLock(planes);
    QVERIFY(picture);
    QVERIFY(planes[0]);
    // Blue, green, red, alpha in memory: opaque red.
    for (unsigned i = 0; i < width * height; ++i)
        std::memcpy(static_cast<uchar *>(planes[0]) + i * 4, "\x00\x00\xff\xff", 4);
    sink.handleVideoUnlock(picture, planes);
    sink.handleVideoDisplay(picture);
    QTRY_COMPARE(currentFrame(player).size(), QSize(64, 32));
    QCOMPARE(currentFrame(player).pixel(10, 10), qRgba(255, 0, 0, 255));

    // The same dimensions again reuse the buffer and hand over what it holds.
    QCOMPARE(sink.handleVideoFormatSetup(chroma, &width, &height, pitches, lines), 1u);
    void *again = sink.handleVideoLock(planes);
    QCOMPARE(again, picture);
    sink.handleVideoUnlock(again, planes);
    // The first setup and the display each made a hand-over, but the second replaced the first
    // while it waited, so one was applied. This setup brings the total to 2 without any call to
    // display.
    QTRY_COMPARE(sink.statistics().handOversApplied, quint64(2));
    QCOMPARE(currentFrame(player).pixel(10, 10), qRgba(255, 0, 0, 255));

    // Other dimensions make a new, transparent buffer.
    unsigned otherWidth = 16;
    QCOMPARE(sink.handleVideoFormatSetup(chroma, &otherWidth, &height, pitches, lines), 1u);
    QCOMPARE(pitches[0], 64u);
    QTRY_COMPARE(currentFrame(player).size(), QSize(16, 32));
    // A buffer carrying over old contents would show red here.
    QCOMPARE(qAlpha(currentFrame(player).pixel(1, 1)), 0);

    sink.handleVideoFormatCleanup();
    QTRY_VERIFY(currentFrame(player).isNull());
}

void tst_MediaPlayerRenderer::waitingPictureIsReplacedButNullIsKept()
{
    MediaPlayer player;
    MediaPlayerPrivate::Renderer &sink = renderer(player);
    char chroma[5] = "I420";
    unsigned width = 8;
    unsigned height = 8;
    unsigned pitches[3] = {};
    unsigned lines[3] = {};
    void *planes[3] = {};
    // One whole picture as the engine would deliver it. The QImage merely wraps the locked buffer
    // and does not own it; its implied line length of 8 * 4 = 32 bytes has to equal the agreed
    // pitch.
    const auto show = [&](QRgb colour) {
        void *picture = sink.handleVideoLock(planes);
        QImage(static_cast<uchar *>(planes[0]), int(width), int(height), QImage::Format_ARGB32).fill(colour);
        sink.handleVideoUnlock(picture, planes);
        sink.handleVideoDisplay(picture);
    };

    // The GUI thread runs nothing meanwhile: everything waits.
    sink.handleVideoFormatSetup(chroma, &width, &height, pitches, lines);
    show(qRgb(255, 0, 0));
    show(qRgb(0, 255, 0));
    sink.handleVideoFormatCleanup();
    sink.handleVideoFormatSetup(chroma, &width, &height, pitches, lines);
    show(qRgb(0, 0, 255));

    const MediaPlayerPrivate::Renderer::Statistics statistics = sink.statistics();
    // Two setups, three pictures and one cleanup. Each picture replaces the one waiting before it,
    // and nothing older than the null survives. The null itself stays in front of blue, so that
    // the item learns that the old format has ended; hence at most 2 waiting.
    QCOMPARE(statistics.handOversMade, quint64(6));
    QCOMPARE(statistics.maximumPending, 2);

    // Starts out as a real image, so that finding it null afterwards proves that takeHandOver()
    // wrote to it. True means that something was taken, even a null picture; false means that
    // nothing was waiting.
    QImage frame(1, 1, QImage::Format_ARGB32);
    QVERIFY(sink.takeHandOver(&frame));
    QVERIFY(frame.isNull());
    QVERIFY(sink.takeHandOver(&frame));
    QCOMPARE(frame.pixel(0, 0), qRgb(0, 0, 255));
    QVERIFY(!sink.takeHandOver(&frame));

    // The calls already posted find nothing left and change nothing.
    MediaPlayerPrivate::get(&player)->currentFrame = frame;
    // The hand-overs were taken by hand above, so the calls posted for them now run with nothing
    // to take. One that cleared or replaced the frame would be noticed below.
    QTest::qWait(100);
    QCOMPARE(currentFrame(player).pixel(0, 0), qRgb(0, 0, 255));
    sink.handleVideoFormatCleanup();
    QTRY_VERIFY(currentFrame(player).isNull());
}

void tst_MediaPlayerRenderer::laggingGuiThreadKeepsOneCopyWaiting()
{
    MediaPlayer player;
    player.setMuted(true);
    player.play(m_clip);
    QTRY_VERIFY(!currentFrame(player).isNull());

    // A stalled GUI thread: 25 pictures a second keep arriving.
    QThread::msleep(1500);
    // msleep() blocks this thread without running its event loop, unlike qWait(). In 1.5 s about
    // 37 pictures arrive, so at least 10 replaced leaves room for a slow machine.
    const MediaPlayerPrivate::Renderer::Statistics stalled = renderer(player).statistics();
    QVERIFY2(stalled.maximumPending <= 2, qPrintable(QString::number(stalled.maximumPending)));
    QVERIFY(stalled.handOversReplaced >= 10);

    // Once the loop runs again the newest picture is applied and hand-overs
    // resume one by one.
    QTRY_VERIFY(renderer(player).statistics().handOversApplied > stalled.handOversApplied + 5);
    QVERIFY(!currentFrame(player).isNull());
    QVERIFY(renderer(player).statistics().maximumPending <= 2);
}

void tst_MediaPlayerRenderer::paintKeepsTheVideosAspectRatio()
{
    // The engine may hand a 320x240 picture stretched into a taller buffer;
    // painted, it must still fill a 4:3 item exactly.
    MediaPlayer player;
    player.setMuted(true);
    player.setSize(QSizeF(800, 600));
    player.play(m_clip);
    QTRY_COMPARE(MediaPlayerPrivate::get(&player)->videoSize, QSize(320, 240));

    // Each call paints on a fresh transparent canvas, so nothing from an earlier attempt counts.
    // The painter is ended before the pixels are read.
    const auto painted = [&player] {
        QImage canvas(800, 600, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        player.paint(&painter);
        painter.end();
        return paintedArea(canvas);
    };
    QTRY_COMPARE(painted(), QRect(0, 0, 800, 600));
    QTRY_VERIFY(currentFrame(player).height() > 240 || player.time() > 1000);
    // Checked again once a taller buffer has shown up or a second has played. If the shape came
    // from a buffer of, say, 320x256, the picture would be 750 wide with bars of 25 at the sides.
    QCOMPARE(painted(), QRect(0, 0, 800, 600));
}

void tst_MediaPlayerRenderer::paintGeometry_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("item");
    QTest::addColumn<QRect>("drawn");

    // The picture gets the largest size that fits and is centred, with fractions cut off.
    // 1920x1080 in 600x800 is 600 wide and 337.5 high, so 337, and starts at (800 - 337) / 2 =
    // 231. 160x120 in 1024x640 is 853 wide and starts at 85.
    QTest::newRow("wide picture, 800x600") << QSize(1920, 1080) << QSize(800, 600) << QRect(0, 75, 800, 450);
    QTest::newRow("odd bar, truncated") << QSize(1920, 1080) << QSize(800, 601) << QRect(0, 75, 800, 450);
    QTest::newRow("tall item") << QSize(1920, 1080) << QSize(600, 800) << QRect(0, 231, 600, 337);
    QTest::newRow("narrow picture") << QSize(320, 640) << QSize(800, 600) << QRect(250, 0, 300, 600);
    QTest::newRow("upscaled") << QSize(160, 120) << QSize(1024, 640) << QRect(85, 0, 853, 640);
    QTest::newRow("no picture") << QSize() << QSize(800, 600) << QRect();
}

void tst_MediaPlayerRenderer::paintGeometry()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, item);
    QFETCH(QRect, drawn);

    MediaPlayer player;
    player.setSize(item);
    // The frame is put in place without any playback, so the shape has to come from the frame
    // itself. For the row without a picture it stays null and paint() must leave the canvas
    // untouched.
    if (picture.isValid()) {
        QImage frame(picture, QImage::Format_ARGB32);
        frame.fill(Qt::red);
        MediaPlayerPrivate::get(&player)->currentFrame = frame;
    }

    QImage canvas(item, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner block destroys the painter, which ends painting before the canvas is examined.
        QPainter painter(&canvas);
        player.paint(&painter);
    }
    QCOMPARE(paintedArea(canvas), drawn);
}

void tst_MediaPlayerRenderer::destroyingWhilePlaying()
{
    int lateNotifications = 0;
    for (int round = 0; round < 4; ++round) {
        // The context and the counter are declared outside the inner block so that they outlive
        // the player: a notification delivered after its destruction can still be counted.
        QObject context;
        int notifications = 0;
        {
            auto player = std::make_unique<MediaPlayer>();
            player->setMuted(true);
            const auto count = [&notifications] { ++notifications; };
            connect(player.get(), &MediaPlayer::timeChanged, &context, count);
            connect(player.get(), &MediaPlayer::playingChanged, &context, count);
            connect(player.get(), &MediaPlayer::sourceChanged, &context, count);
            player->appendMedia(fileUrl(m_clip));
            player->play(0);
            // With a picture shown and playback running, the engine is at work when the player is
            // destroyed at the end of the block.
            QTRY_VERIFY(!currentFrame(*player).isNull());
            QTRY_VERIFY(player->isPlaying());
            // Some rounds end with notifications and pictures still queued.
            if (round % 2)
                QTest::qWait(100);
        }
        // Notifications sent during the destruction are already in this count. Only those that
        // arrive in the 300 ms afterwards are late.
        const int atDestruction = notifications;
        QTest::qWait(300);
        lateNotifications += notifications - atDestruction;
    }
    QCOMPARE(lateNotifications, 0);
}

void tst_MediaPlayerRenderer::anamorphicPictureIsDrawnAtItsDisplayAspect()
{
    // 720x576 stored, pixels 64:45 wide: a 16:9 picture, as on DVDs.
    const QString clip = TestMedia::ensure(
        QStringLiteral("anamorphic-720x576.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=size=720x576:rate=25:duration=3"), QStringLiteral("-vf"),
         QStringLiteral("setsar=64/45"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p")});
    QVERIFY(!clip.isEmpty());

    MediaPlayer player;
    player.setSize(QSizeF(800, 600));
    player.play(clip);
    // 720 * 64 / 45 = 1024, so the video size is given in square pixels. In an 800x600 item that
    // makes 800x450 with bars of 75 above and below; the stored 720x576 would come out as 750x600.
    QTRY_COMPARE(MediaPlayerPrivate::get(&player)->videoSize, QSize(1024, 576));

    // Once the first decoded picture is there (playback now starts without
    // waiting for the media's meta-data, so it may still be on its way).
    const auto painted = [&player] {
        QImage canvas(800, 600, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            player.paint(&painter);
        }
        return paintedArea(canvas);
    };
    QTRY_COMPARE(painted(), QRect(0, 75, 800, 450));
}

void tst_MediaPlayerRenderer::absurdFormatIsRefused_data()
{
    QTest::addColumn<unsigned>("width");
    QTest::addColumn<unsigned>("height");

    QTest::newRow("no width") << 0u << 240u;
    QTest::newRow("no height") << 320u << 0u;
    QTest::newRow("too wide") << 1000000u << 2u;
    // 0x40000001 * 4 is 0x100000004, which 32 bits cut down to 4: a pitch that looks valid for a
    // picture far wider. The million pixels of the row above do not overflow and have to be
    // refused as too wide.
    QTest::newRow("pitch overflows") << 0x40000001u << 1u;
}

void tst_MediaPlayerRenderer::absurdFormatIsRefused()
{
    QFETCH(unsigned, width);
    QFETCH(unsigned, height);

    MediaPlayer player;
    MediaPlayerPrivate::Renderer &sink = renderer(player);
    char chroma[5] = "I420";
    unsigned pitches[3] = {};
    unsigned lines[3] = {};
    QCOMPARE(sink.handleVideoFormatSetup(chroma, &width, &height, pitches, lines), 0u);
    // The cleanup follows a refused setup on purpose: it must cope with having no buffer, and
    // leave the renderer able to accept the next format.
    sink.handleVideoFormatCleanup();

    // A sane format afterwards still works.
    unsigned sane = 16;
    QCOMPARE(sink.handleVideoFormatSetup(chroma, &sane, &sane, pitches, lines), 1u);
    void *planes[3] = {};
    QVERIFY(sink.handleVideoLock(planes));
    QVERIFY(planes[0]);
    sink.handleVideoUnlock(nullptr, planes);
}

void tst_MediaPlayerRenderer::picturesAreCopiedIntoRecycledBuffers()
{
    // Once playback runs, the pictures handed over are copied into a few
    // buffers used again and again, not into a fresh allocation each.
    MediaPlayer player;
    player.setMuted(true);
    player.play(m_clip);
    // Lets the buffers in use settle first, so that those needed at the start fall before the
    // first snapshot.
    QTRY_VERIFY(renderer(player).statistics().handOversApplied > 5);

    const MediaPlayerPrivate::Renderer::Statistics start = renderer(player).statistics();
    QTRY_VERIFY(renderer(player).statistics().handOversMade >= start.handOversMade + 30);
    const MediaPlayerPrivate::Renderer::Statistics later = renderer(player).statistics();
    // At least 30 more hand-overs were made by now. An allocation for each would show as 30 or
    // more; one extra is allowed for.
    QVERIFY2(later.picturesAllocated - start.picturesAllocated <= 1,
             qPrintable(QString::number(later.picturesAllocated - start.picturesAllocated)));
    QVERIFY(start.picturesAllocated <= 4);
}

QTEST_MAIN(tst_MediaPlayerRenderer)
#include "tst_mediaplayerrenderer.moc"
