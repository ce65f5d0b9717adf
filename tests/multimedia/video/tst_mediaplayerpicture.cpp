// The item's picture as the window shows it: colours and geometry read back
// from the real window. Built twice: on the OpenGL scene graph, and with
// ORVELLA_SOFTWARE_SCENE_GRAPH on the software one.

#include "enginemedia.h"
#include "enginetest.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "picturewindow.h"
#include "video/mediaplayerrenderer_p.h"
#include "testmedia.h"

#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGRendererInterface>
#include <QtTest/QtTest>

#include <cstring>
#include <memory>

using Korvo::MediaPlayer;
using Korvo::MediaPlayerPrivate;
using Korvo::VideoFrame;
using Korvo::VideoFrameFormat;
using PictureWindow::distance;
using PictureWindow::fill;
using PictureWindow::pictureArea;

namespace {


// 75 % bars and a dark grey one, left to right.
const QVector<QColor> &barColours()
{
    // Built once, on the first call. The index is the bar's place from the left, and the same list
    // feeds both the clip's filter graph and the expected pixels, so order and values cannot drift
    // apart. 75 % of 255 is 191.25, kept as 191.
    static const QVector<QColor> colours = {
        QColor(191, 191, 191), QColor(191, 191, 0), QColor(0, 191, 191), QColor(0, 191, 0),
        QColor(191, 0, 191), QColor(191, 0, 0), QColor(0, 0, 191), QColor(32, 32, 32)};
    return colours;
}

// Eight bars made in RGB and converted once, by ffmpeg, with the given
// matrix and range, and tagged so; lossless, so only the conversion counts.
QString colourBarClip(const QSize &size, const QString &matrix, bool fullRange)
{
    // The filter graph names one colour source per bar, [c0] to [c7], and then joins them. For
    // 640x480 the first piece reads color=c=0xbfbfbf:s=80x480:r=25:d=2,format=rgb24[c0].
    QStringList inputs;
    QString graph;
    // Whole pixels only: 640 gives 80 and 1280 gives 160. A width that is no multiple of 8 would
    // make the clip narrower than its file name says.
    const int barWidth = size.width() / 8;
    for (int bar = 0; bar < 8; ++bar) {
        graph += QStringLiteral("color=c=0x%1:s=%2x%3:r=25:d=2,format=rgb24[c%4];")
                     .arg(barColours().at(bar).name().mid(1))
                     .arg(barWidth)
                     .arg(size.height())
                     .arg(bar);
        inputs << QStringLiteral("[c%1]").arg(bar);
    }
    // One word serves three places: the range the scaler converts to, the stream's range tag and
    // the file name.
    const QString range = fullRange ? QStringLiteral("pc") : QStringLiteral("tv");
    // The tags' own name for the BT.601 matrix of 525-line video.
    const QString tag = matrix == QLatin1String("bt601") ? QStringLiteral("smpte170m") : matrix;
    const QString pixelFormat = fullRange ? QStringLiteral("yuvj420p") : QStringLiteral("yuv420p");
    // hstack places the bars in the order of their labels, and the scaler after it does the only
    // RGB to YUV conversion, over the whole picture at once.
    graph += inputs.join(QString()) + QStringLiteral("hstack=inputs=8,scale=out_color_matrix=%1:out_range=%2,format=%3")
                                          .arg(matrix, range, pixelFormat);
    return TestMedia::ensure(
        QStringLiteral("bars-%1x%2-%3-%4.mp4").arg(size.width()).arg(size.height()).arg(matrix, range),
        {QStringLiteral("-filter_complex"), graph, QStringLiteral("-c:v"), QStringLiteral("libx264"),
         QStringLiteral("-qp"), QStringLiteral("0"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-colorspace"), tag, QStringLiteral("-color_primaries"), tag,
         QStringLiteral("-color_trc"), tag, QStringLiteral("-color_range"), range});
}

// A still clip of the given size: H.264 where it can, FFV1 for odd sizes.
QString stillClip(const QSize &size, const QString &sampleAspect = QStringLiteral("1"))
{
    // One odd side is enough: 853x480 goes the FFV1 way as 853x481 does, because 4:2:0 in H.264
    // needs both sides even.
    const bool odd = size.width() % 2 || size.height() % 2;
    // The slash of an aspect such as 64/45 would read as a directory, so it becomes an underscore:
    // white-720x576-64_45.mp4.
    const QString name = QStringLiteral("white-%1x%2-%3.%4")
                             .arg(size.width())
                             .arg(size.height())
                             .arg(QString(sampleAspect).replace(QLatin1Char('/'), QLatin1Char('_')),
                                  odd ? QStringLiteral("mkv") : QStringLiteral("mp4"));
    // A 1x1 clip starts as a 2x2 source and is scaled down. setsar comes after scale, since scale
    // adjusts the sample aspect itself when it changes the proportions.
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          // The colour source makes nothing smaller than 2x2.
                          QStringLiteral("color=c=white:s=%1x%2:r=25:d=3")
                              .arg(qMax(2, size.width()))
                              .arg(qMax(2, size.height())),
                          QStringLiteral("-vf"),
                          QStringLiteral("scale=%1:%2,setsar=%3").arg(size.width()).arg(size.height()).arg(sampleAspect),
                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    if (odd)
        arguments << QStringLiteral("-c:v") << QStringLiteral("ffv1");
    else
        arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
                  << QStringLiteral("ultrafast");
    return TestMedia::ensure(name, arguments);
}

// Lets ordinary code branch on how the test was built. initTestCase() checks that the running
// scene graph agrees, so the answer holds for the tests after it.
bool isSoftwareSceneGraph()
{
#ifdef ORVELLA_SOFTWARE_SCENE_GRAPH
    return true;
#else
    return false;
#endif
}

} // namespace

// Each test function, and each row of its data, gets a fresh window and item from init(). Pictures
// come either from a real clip played by the engine or from showWhitePicture(), which needs no
// decoder and no file; the result is then judged from grabs of the window.
class tst_MediaPlayerPicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void colourBars_data();
    void colourBars();
    void geometry_data();
    void geometry();
    void pictureFromTheEngine_data();
    void pictureFromTheEngine();
    void turnedPicture_data();
    void turnedPicture();
    void sizeChangeMidStream();
    void resizingRedrawsTheLastPicture();
    void endOfStreamLeavesOnlyTheFill();

private:
    QImage grab() { return PictureWindow::grab(*m_window); }
    void showWindow(const QSize &size);
    // Drives the engine's callbacks by hand: one white picture.
    bool showWhitePicture(const QSize &size);

    // Null until init() has run, and null again after cleanup().
    std::unique_ptr<QQuickWindow> m_window;
    // Owned by the test and deleted by hand in cleanup(), ahead of the window.
    MediaPlayer *m_player = nullptr;
};

// Makes sure the build really runs on its scene graph. Without this a fallback to another back end
// could let the tests pass on the wrong one; a failure here makes Qt Test skip the test functions.
void tst_MediaPlayerPicture::initTestCase()
{
    keepEnginePluginsLoaded();
    QQuickWindow probe;
    probe.resize(64, 64);
    probe.show();
    QVERIFY(QTest::qWaitForWindowExposed(&probe));
    // Makes the window render once, so that the question about the graphics API goes to a scene
    // graph that has run.
    probe.grabWindow();
    const QSGRendererInterface::GraphicsApi api = probe.rendererInterface()->graphicsApi();
#ifdef ORVELLA_SOFTWARE_SCENE_GRAPH
    QCOMPARE(api, QSGRendererInterface::Software);
#else
    QCOMPARE(api, QSGRendererInterface::OpenGL);
#endif
}

void tst_MediaPlayerPicture::init()
{
    m_player = PictureWindow::newItem(m_window);
}

// Runs after each row, also when the row failed half way. The item goes first, while its window
// still exists, and clearing the pointer leaves nothing dangling for the next row.
void tst_MediaPlayerPicture::cleanup()
{
    delete m_player;
    m_player = nullptr;
    m_window.reset();
}

void tst_MediaPlayerPicture::showWindow(const QSize &size)
{
    QVERIFY(PictureWindow::show(*m_window, m_player, size));
}

// Plays the engine's part for one picture: agree on a format, lock a buffer, fill it, unlock,
// display. Calling it again with another size, with no cleanup between, is a size change in
// mid-stream. It returns false when the format or the lock is refused.
bool tst_MediaPlayerPicture::showWhitePicture(const QSize &size)
{
    MediaPlayerPrivate::Renderer &sink = *MediaPlayerPrivate::get(m_player)->pictureRenderer();
    // Four characters and a terminator, in a writable array because the setup call may put another
    // chroma in their place.
    char chroma[5] = "I420";
    unsigned width = unsigned(size.width());
    unsigned height = unsigned(size.height());
    // Filled in by the setup call. The planes must be written with these values and not with the
    // picture's width, since a line may be padded.
    unsigned pitches[3] = {};
    unsigned lines[3] = {};
    if (sink.handleVideoFormatSetup(chroma, &width, &height, pitches, lines) != 1)
        return false;
    void *planes[3] = {};
    void *picture = sink.handleVideoLock(planes);
    if (!picture)
        return false;
    // White in limited range is 235 for luma and 128, the neutral value, for both chroma planes.
    // The fill covers the padding at the line ends too, and the cast makes the product a size_t
    // rather than an unsigned.
    std::memset(planes[0], 235, size_t(pitches[0]) * lines[0]);
    std::memset(planes[1], 128, size_t(pitches[1]) * lines[1]);
    std::memset(planes[2], 128, size_t(pitches[2]) * lines[2]);
    sink.handleVideoUnlock(picture, planes);
    sink.handleVideoDisplay(picture);
    return true;
}

void tst_MediaPlayerPicture::colourBars_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("matrix");
    QTest::addColumn<bool>("fullRange");
    QTest::addColumn<bool>("shader");

    // The engine does not pass the stream's colour tags on; the sizes follow
    // the convention for untagged video (720 lines and more: BT.709).
    QTest::newRow("BT.601, limited range") << QSize(640, 480) << QStringLiteral("bt601") << false << true;
    QTest::newRow("BT.601, full range") << QSize(640, 480) << QStringLiteral("bt601") << true << true;
    // 720 lines select the other matrix, so each matrix is tried at a size for which the item
    // picks it unaided.
    QTest::newRow("BT.709, limited range") << QSize(1280, 720) << QStringLiteral("bt709") << false << true;
    QTest::newRow("BT.709, full range") << QSize(1280, 720) << QStringLiteral("bt709") << true << true;
#ifndef ORVELLA_SOFTWARE_SCENE_GRAPH
    // OpenGL on the CPU: converted by the item, drawn as an image.
    QTest::newRow("BT.601, limited range, CPU OpenGL") << QSize(640, 480) << QStringLiteral("bt601") << false << false;
    // Turning the shader off changes the path only where OpenGL rasterises on the CPU. Elsewhere
    // these rows still run, and colourBars() then expects no converted image.
    QTest::newRow("BT.709, full range, CPU OpenGL") << QSize(1280, 720) << QStringLiteral("bt709") << true << false;
#endif
}

// Plays a clip of known colours and compares the window with the list it was made from, then
// checks which of the two drawing paths produced the picture.
void tst_MediaPlayerPicture::colourBars()
{
    QFETCH(QSize, size);
    QFETCH(QString, matrix);
    QFETCH(bool, fullRange);
    QFETCH(bool, shader);

    const QString clip = colourBarClip(size, matrix, fullRange);
    QVERIFY(!clip.isEmpty());
    // Set before the clip plays, so the first picture already takes the chosen path.
    MediaPlayerPrivate::get(m_player)->setShaderOnCpuRasteriser(shader);
    showWindow(QSize(640, 480));
    m_player->play(clip);

    // Sampled in the middle of each bar; a 16:9 picture is letterboxed.
    const QRect drawn = size.height() == 480 ? QRect(0, 0, 640, 480) : QRect(0, 60, 640, 360);
    // Grabs afresh on each call and returns the largest distance found, leaving the colours it saw
    // in the report. The report is cleared first, so it describes the latest grab only.
    const auto worst = [this, &drawn](QString *report) {
        const QImage picture = grab();
        int error = 0;
        report->clear();
        for (int bar = 0; bar < 8; ++bar) {
            // The odd sixteenths of the width are the middles of the eight bars: x is 40, 120 and
            // so on to 600 in a 640 wide picture. Halved chroma blurs the borders between bars,
            // and the middles stay clear of that.
            const QRgb seen = picture.pixel(drawn.x() + drawn.width() * (2 * bar + 1) / 16, drawn.center().y());
            error = qMax(error, distance(seen, barColours().at(bar)));
            *report += QStringLiteral("%1,%2,%3 ").arg(qRed(seen)).arg(qGreen(seen)).arg(qBlue(seen));
        }
        // The letterbox shows the fill colour.
        if (drawn.y() > 0) {
            // With 60 line bars these two samples sit at y 30 and y 449, the middle of the upper
            // and the lower bar.
            error = qMax(error, distance(picture.pixel(320, drawn.y() / 2), fill));
            error = qMax(error, distance(picture.pixel(320, drawn.bottom() + drawn.y() / 2), fill));
        }
        return error;
    };
    QString report;
    // Six steps leave room for 8-bit rounding but not for a wrong matrix: the green bar, encoded
    // with BT.601 and decoded with BT.709, would come out near 161 instead of 191.
    QTRY_VERIFY2_WITH_TIMEOUT(worst(&report) <= 6, qPrintable(report), 15000);
    // The converting path was the one taken where it applies.
    const MediaPlayerPrivate *d = MediaPlayerPrivate::get(m_player);
    // The software scene graph converts in every row; OpenGL does so only when it rasterises on
    // the CPU and the shader is turned off.
    const bool converting = isSoftwareSceneGraph() || (d->rasterisesOnCpu() && !shader);
    QCOMPARE(!d->convertedImage().isNull(), converting);
}

void tst_MediaPlayerPicture::geometry_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("item");
    QTest::addColumn<QRect>("drawn");

    // The picture is fitted with its proportions kept, then centred: 800 wide gives 450 high, and
    // the remaining 150 lines are split into 75 above and 75 below.
    QTest::newRow("wide picture, 800x600") << QSize(1920, 1080) << QSize(800, 600) << QRect(0, 75, 800, 450);
    QTest::newRow("odd bar, truncated") << QSize(1920, 1080) << QSize(800, 601) << QRect(0, 75, 800, 450);
    // Fractions are cut, not rounded: 600 x 1080 / 1920 is 337.5 and gives 337, and (800 - 337) /
    // 2 is 231.5 and gives 231.
    QTest::newRow("tall item") << QSize(1920, 1080) << QSize(600, 800) << QRect(0, 231, 600, 337);
    QTest::newRow("portrait picture") << QSize(320, 640) << QSize(800, 600) << QRect(250, 0, 300, 600);
    // 640 lines of a 4:3 picture need 853.33 columns, cut to 853; half of the 171 left over is cut
    // to 85.
    QTest::newRow("upscaled") << QSize(160, 120) << QSize(1024, 640) << QRect(85, 0, 853, 640);
    QTest::newRow("odd size 853x480") << QSize(853, 480) << QSize(800, 600) << QRect(0, 75, 800, 450);
    QTest::newRow("one pixel") << QSize(1, 1) << QSize(800, 600) << QRect(100, 0, 600, 600);
    // Should the agreed size be reduced in proportion, the picture stays 16:9 and the rectangle
    // stays the same.
    QTest::newRow("far larger than the screen") << QSize(7680, 4320) << QSize(800, 600) << QRect(0, 75, 800, 450);
    // A default QSize is invalid, which geometry() takes as the sign to feed no picture at all.
    QTest::newRow("no picture") << QSize() << QSize(800, 600) << QRect();
}

void tst_MediaPlayerPicture::geometry()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, item);
    QFETCH(QRect, drawn);

    showWindow(item);
    if (picture.isValid()) {
        QVERIFY(showWhitePicture(picture));
        // Displaying only leaves the picture waiting; the item takes it when the event loop runs,
        // which this wait allows.
        QTRY_VERIFY(!MediaPlayerPrivate::get(m_player)->shownFrame().isNull());
    }
    QTRY_COMPARE(pictureArea(grab()), drawn);
    // Beside the picture, the fill colour.
    const QImage shown = grab();
    // An equality of two conditions, so it fails both when fill is missing and when it lies where
    // the picture should be. In the one pixel row the picture starts at x 100, so the corner must
    // be fill.
    QCOMPARE(distance(shown.pixel(0, 0), fill) <= 2, !drawn.contains(0, 0));
    QCOMPARE(distance(shown.pixel(item.width() - 1, item.height() - 1), fill) <= 2,
             !drawn.contains(item.width() - 1, item.height() - 1));
}

void tst_MediaPlayerPicture::pictureFromTheEngine_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("sampleAspect");
    QTest::addColumn<QRect>("drawn");

    // 240 lines coded as 256: the picture still fills a 4:3 item exactly.
    QTest::newRow("padded 320x240") << QSize(320, 240) << QStringLiteral("1") << QRect(0, 0, 800, 600);
    // 720x576 stored, pixels 64:45 wide: a 16:9 picture, as on DVDs.
    QTest::newRow("anamorphic 720x576") << QSize(720, 576) << QStringLiteral("64/45") << QRect(0, 75, 800, 450);
    // 800 x 481 / 853 is 451.1, cut to 451, and (600 - 451) / 2 is 74.5, cut to 74: one line
    // taller and one higher than for 480 lines.
    QTest::newRow("odd size 853x481") << QSize(853, 481) << QStringLiteral("1") << QRect(0, 74, 800, 451);
    QTest::newRow("one pixel") << QSize(1, 1) << QStringLiteral("1") << QRect(100, 0, 600, 600);
}

void tst_MediaPlayerPicture::pictureFromTheEngine()
{
    QFETCH(QSize, size);
    QFETCH(QString, sampleAspect);
    QFETCH(QRect, drawn);

    const QString clip = stillClip(size, sampleAspect);
    QVERIFY(!clip.isEmpty());
    showWindow(QSize(800, 600));
    m_player->play(clip);
    // The grab is repeated on each try, so the wait covers opening the clip and decoding its first
    // picture.
    QTRY_COMPARE_WITH_TIMEOUT(pictureArea(grab()), drawn, 15000);
}

void tst_MediaPlayerPicture::turnedPicture_data()
{
    QTest::addColumn<int>("degrees");
    QTest::addColumn<EngineMedia::Turn>("turn");
    QTest::addColumn<bool>("anamorphic");
    QTest::addColumn<QSize>("shown");

    using EngineMedia::Turn;
    // The sizes are for the 1024x640 window of turnedPicture(): upright, 1024 x 9 / 16 gives 576
    // lines; on its side the height of 640 is the limit and 640 x 9 / 16 gives 360 columns.
    QTest::newRow("not turned") << 0 << Turn::RotateTag << false << QSize(1024, 576);
    QTest::newRow("90, rotate tag") << 90 << Turn::RotateTag << false << QSize(360, 640);
    QTest::newRow("180, rotate tag") << 180 << Turn::RotateTag << false << QSize(1024, 576);
    QTest::newRow("270, rotate tag") << 270 << Turn::RotateTag << false << QSize(360, 640);
    QTest::newRow("90, display matrix") << 90 << Turn::DisplayMatrix << false << QSize(360, 640);
    QTest::newRow("180, display matrix") << 180 << Turn::DisplayMatrix << false << QSize(1024, 576);
    QTest::newRow("270, display matrix") << 270 << Turn::DisplayMatrix << false << QSize(360, 640);
    // Stored 480x360 with pixels 4:3 wide: 640x360 once stretched, then turned.
    QTest::newRow("90, anamorphic") << 90 << Turn::RotateTag << true << QSize(360, 640);
}

// Checks first where the picture lies, then whether it is the right way up, by comparing eight
// points with ffmpeg's own rendering. The place alone could not tell 90 degrees from 270.
void tst_MediaPlayerPicture::turnedPicture()
{
    QFETCH(int, degrees);
    QFETCH(EngineMedia::Turn, turn);
    QFETCH(bool, anamorphic);
    QFETCH(QSize, shown);

    const QString clip = EngineMedia::turnedClip(degrees, turn, anamorphic);
    QVERIFY(!clip.isEmpty());
    // Upright is as ffmpeg shows it: the red corner where it puts it.
    QImage reference;
    QVERIFY(reference.load(EngineMedia::pictureAsShown(clip)));
    const QSize window(1024, 640);
    showWindow(window);
    m_player->play(clip);

    // Fitted and centred as any picture, within a pixel or two of scaling.
    const QRect expected(QPoint((window.width() - shown.width()) / 2, (window.height() - shown.height()) / 2), shown);
    const auto near = [&expected](const QRect &area) {
        return qAbs(area.left() - expected.left()) <= 2 && qAbs(area.right() - expected.right()) <= 2
            && qAbs(area.top() - expected.top()) <= 2 && qAbs(area.bottom() - expected.bottom()) <= 2;
    };
    // Assigned inside the condition below, so after the wait it holds the area of the grab that
    // passed, and in a failure message that of the last try.
    QRect area;
    QTRY_VERIFY2_WITH_TIMEOUT(near(area = pictureArea(grab())),
                              qPrintable(QStringLiteral("%1,%2 %3x%4").arg(area.x()).arg(area.y())
                                             .arg(area.width()).arg(area.height())),
                              15000);

    // Each corner and each edge's middle as in ffmpeg's picture: the decoder's
    // padding, shown, would be neither red nor white.
    const QImage picture = grab();
    // Returns the four corners clockwise and then the four edge middles, drawn inwards by a
    // thirty-second of the width, at least 4 pixels, to avoid edges blended by scaling. A 360 wide
    // area is inset by 11.
    const auto points = [](const QRect &rect) {
        const int inset = qMax(4, rect.width() / 32);
        const QRect inner = rect.adjusted(inset, inset, -inset, -inset);
        return QVector<QPoint>{inner.topLeft(), inner.topRight(), inner.bottomRight(), inner.bottomLeft(),
                               QPoint(inner.center().x(), inner.top()), QPoint(inner.right(), inner.center().y()),
                               QPoint(inner.center().x(), inner.bottom()), QPoint(inner.left(), inner.center().y())};
    };
    // Both lists come from the same function, so equal indexes mean the same relative place
    // although the two pictures differ in size.
    const QVector<QPoint> seen = points(area);
    const QVector<QPoint> wanted = points(reference.rect());
    for (int index = 0; index < seen.size(); ++index) {
        const QColor expectedColour = reference.pixelColor(wanted.at(index));
        const QRgb colour = picture.pixel(seen.at(index));
        QVERIFY2(distance(colour, expectedColour) <= 40,
                 qPrintable(QStringLiteral("point %1: %2, ffmpeg shows %3")
                                .arg(index).arg(QColor(colour).name(), expectedColour.name())));
    }
}

void tst_MediaPlayerPicture::sizeChangeMidStream()
{
    // The engine announces a new size while the scene graph still holds a
    // picture of the old one.
    showWindow(QSize(800, 600));
    QVERIFY(showWhitePicture(QSize(1920, 1080)));
    // Waiting for each rectangle puts the old picture on screen before the next size is announced.
    QTRY_COMPARE(pictureArea(grab()), QRect(0, 75, 800, 450));
    QVERIFY(showWhitePicture(QSize(320, 640)));
    QTRY_COMPARE(pictureArea(grab()), QRect(250, 0, 300, 600));
    // This picture ends in the same rectangle as the first, so the portrait one between them is
    // what makes the change visible.
    QVERIFY(showWhitePicture(QSize(853, 480)));
    QTRY_COMPARE(pictureArea(grab()), QRect(0, 75, 800, 450));
}

// No picture is sent after the first, so each new rectangle can only come from drawing the held
// one again; the unchanged count of displayed pictures at the end confirms it.
void tst_MediaPlayerPicture::resizingRedrawsTheLastPicture()
{
    showWindow(QSize(800, 600));
    QVERIFY(showWhitePicture(QSize(1920, 1080)));
    QTRY_COMPARE(pictureArea(grab()), QRect(0, 75, 800, 450));
    const quint64 displayed = MediaPlayerPrivate::get(m_player)->pictureRenderer()->statistics().picturesDisplayed;

    // Window and item are resized separately, and both are needed here: the item gives the picture
    // its bounds, the window gives the grab its size.
    m_window->resize(600, 800);
    m_player->setSize(QSizeF(600, 800));
    QTRY_COMPARE(pictureArea(grab()), QRect(0, 231, 600, 337));
    m_window->resize(1024, 640);
    m_player->setSize(QSizeF(1024, 640));
    QTRY_COMPARE(pictureArea(grab()), QRect(0, 32, 1024, 576));
    QCOMPARE(MediaPlayerPrivate::get(m_player)->pictureRenderer()->statistics().picturesDisplayed, displayed);
}

void tst_MediaPlayerPicture::endOfStreamLeavesOnlyTheFill()
{
    showWindow(QSize(800, 600));
    QVERIFY(showWhitePicture(QSize(640, 480)));
    QTRY_COMPARE(pictureArea(grab()), QRect(0, 0, 800, 600));
    // The call with which the engine withdraws its format. The item must then let go of the
    // picture instead of keeping the last one.
    MediaPlayerPrivate::get(m_player)->pictureRenderer()->handleVideoFormatCleanup();
    QTRY_COMPARE(pictureArea(grab()), QRect());

    // A transparent fill shows the window behind the item.
    m_player->setFillColor(Qt::transparent);
    // The empty area above has already shown that the picture is gone, so white here is the
    // window's own background and not a leftover.
    QTRY_COMPARE(grab().pixel(400, 300), qRgb(255, 255, 255));
}

// Written out instead of using QTEST_MAIN, because the back end has to be chosen before Qt Quick
// starts its scene graph; the variable would have no effect afterwards.
int main(int argc, char *argv[])
{
#ifdef ORVELLA_SOFTWARE_SCENE_GRAPH
    qputenv("QT_QUICK_BACKEND", "software");
#endif
    QGuiApplication application(argc, argv);
    tst_MediaPlayerPicture test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediaplayerpicture.moc"
