// The picture's aspect ratio and zoom as the window shows them, read back
// from the real window. Built twice: on the OpenGL scene graph, and with
// ORVELLA_SOFTWARE_SCENE_GRAPH on the software one.

#include "enginemedia.h"
#include "enginetest.h"
#include "mediaplayer.h"
#include "video/videocontrol.h"
#include "mediaplayer_p.h"
#include "picturewindow.h"
#include "testmedia.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImageReader>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGRendererInterface>
#include <QtTest/QtTest>

#include <memory>

using Korvo::MediaPlayer;
using Korvo::VideoControl;
using Korvo::MediaPlayerPrivate;
using PictureWindow::distance;
using PictureWindow::fill;
using PictureWindow::pictureArea;

namespace {

// White, crossed by a grey column from 1/4 to 5/16 of the width and a grey
// row from 1/4 to 5/16 of the height, so that where each part of the
// picture lands can be told; stored at `size` with pixels `sampleAspect`
// wide.
QString crossClip(const QSize &size, const QString &sampleAspect)
{
    // The name carries size and sample aspect, with the slash replaced because a file name cannot
    // hold one: cross-720x576-64_45.mp4. At 1920x1080 the grey column runs from x = 480 to 600 and
    // the row starts at y = 270, numbers the snapshot test relies on. The clip lasts 4 s.
    return TestMedia::ensure(
        QStringLiteral("cross-%1x%2-%3.mp4")
            .arg(size.width())
            .arg(size.height())
            .arg(QString(sampleAspect).replace(QLatin1Char('/'), QLatin1Char('_'))),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=white:s=%1x%2:r=25:d=4,"
                        "drawbox=x=iw/4:y=0:w=iw/16:h=ih:c=0x808080:t=fill,"
                        "drawbox=x=0:y=ih/4:w=iw:h=ih/16:c=0x808080:t=fill,setsar=%3")
             .arg(size.width())
             .arg(size.height())
             .arg(sampleAspect),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
}

// Whether every edge of `seen` lies within `margin` of `wanted`'s.
bool near(const QRect &seen, const QRect &wanted, int margin)
{
    // QRect::right() and bottom() lie one pixel inside the true edge, but they do so for both
    // rectangles and cancel out. An empty area, when nothing was drawn, has its right edge at -1
    // and fails against any picture used here.
    return qAbs(seen.left() - wanted.left()) <= margin && qAbs(seen.right() - wanted.right()) <= margin
        && qAbs(seen.top() - wanted.top()) <= margin && qAbs(seen.bottom() - wanted.bottom()) <= margin;
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// mismatches() prints the expected part as a number: 0 for Fill, 1 for White, 2 for Grey. Edge is
// never printed, since those points are skipped.
enum Part { Fill, White, Grey, Edge };

// What the window should show at `point` when the whole picture covers
// `picture`; Edge near a border, where filtering blends the two sides.
Part expectedPart(const QPoint &point, const QRect &picture, int margin)
{
    const auto near = [margin](qreal value, qreal edge) { return qAbs(value - edge) <= margin; };
    const qreal left = picture.x(), top = picture.y();
    const qreal right = left + picture.width(), bottom = top + picture.height();
    // Borders come first, as a point close to one may show either side or a blend, whatever the
    // exact comparisons below would say.
    if (near(point.x(), left) || near(point.x(), right) || near(point.y(), top) || near(point.y(), bottom))
        return Edge;
    if (point.x() < left || point.x() >= right || point.y() < top || point.y() >= bottom)
        return Fill;
    // The same fractions as in crossClip(), so the two must change together. For a picture at 0,32
    // of 1024x576 the column runs from x = 256 to 320 and the row from y = 176 to 212.
    const qreal columnLeft = left + picture.width() / 4.0, columnRight = left + picture.width() * 5.0 / 16.0;
    const qreal rowTop = top + picture.height() / 4.0, rowBottom = top + picture.height() * 5.0 / 16.0;
    if (near(point.x(), columnLeft) || near(point.x(), columnRight) || near(point.y(), rowTop)
        || near(point.y(), rowBottom))
        return Edge;
    const bool inColumn = point.x() >= columnLeft && point.x() < columnRight;
    const bool inRow = point.y() >= rowTop && point.y() < rowBottom;
    return inColumn || inRow ? Grey : White;
}

Part seenPart(QRgb pixel)
{
    // The tolerances absorb the rounding of coding and colour conversion. A colour that fits none
    // of the three becomes Edge, which no checked point expects, so it counts as a mismatch.
    if (distance(pixel, fill) <= 16)
        return Fill;
    if (distance(pixel, Qt::white) <= 24)
        return White;
    if (distance(pixel, QColor(130, 130, 130)) <= 24)
        return Grey;
    return Edge;
}

// Where the shown picture and the expected one differ, on a grid; empty
// when they agree.
QString mismatches(const QImage &grab, const QRect &picture)
{
    // The coder blurs the cross's edges by a pixel or two of the clip.
    const int margin = 4 + qMax(picture.width() / 480, 1) * 2;
    QStringList found;
    // Every twelfth pixel from 2 on, which in a 1024x640 window gives 86 by 54 points. The margin
    // grows with the scale: 1024 / 480 = 2 makes 8 pixels, 1920 / 480 = 4 makes 12, and a picture
    // below 480 gets the least, 6.
    for (int y = 2; y < grab.height(); y += 12) {
        for (int x = 2; x < grab.width(); x += 12) {
            const Part expected = expectedPart(QPoint(x, y), picture, margin);
            if (expected == Edge)
                continue;
            const QRgb pixel = grab.pixel(x, y);
            // Stops noting after eight points, enough to show the pattern without flooding the
            // log.
            if (seenPart(pixel) != expected && found.size() < 8)
                found << QStringLiteral("(%1,%2): %3 for %4").arg(x).arg(y).arg(QColor(pixel).name()).arg(int(expected));
        }
    }
    return found.join(QStringLiteral("; "));
}

} // namespace

// Each test plays a clip with the grey cross, sets aspect and zoom through the item's VideoControl
// and grabs the window. pictureArea() then tells where the picture lies and mismatches() which
// part of it is seen there. init() and cleanup() run around each data row, so no choice carries
// over from one row to the next.
class tst_MediaPlayerFraming : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void placed_data();
    void placed();
    void anotherEntryStartsAsItIs();
    void closingForgetsTheChoices();
    void snapshotKeepsTheDecodedPicture();
    void transportStreamShape_data();
    void transportStreamShape();
    void nextEntryOfTheSameSize();
    void outOfRangeChoicesIgnored();

private:
    QImage grab() { return PictureWindow::grab(*m_window); }
    void showWindow(const QSize &size);

    // Owns the window and through it the item. `m_player` is only a pointer to that item and must
    // not be used once the window is gone.
    std::unique_ptr<QQuickWindow> m_window;
    MediaPlayer *m_player = nullptr;
};

void tst_MediaPlayerFraming::initTestCase()
{
    keepEnginePluginsLoaded();
    // These four are the clips of placed_data(). One that cannot be made fails here and stops the
    // run, instead of showing up later as a picture that never comes.
    QVERIFY(!crossClip(QSize(1920, 1080), QStringLiteral("1")).isEmpty());
    QVERIFY(!crossClip(QSize(720, 576), QStringLiteral("64/45")).isEmpty());
    QVERIFY(!crossClip(QSize(640, 480), QStringLiteral("1")).isEmpty());
    QVERIFY(!crossClip(QSize(320, 240), QStringLiteral("1")).isEmpty());
}

void tst_MediaPlayerFraming::init()
{
    m_player = PictureWindow::newItem(m_window);
}

void tst_MediaPlayerFraming::cleanup()
{
    // The item goes before its window. The other way round the window would delete it first and
    // this would be a second delete.
    delete m_player;
    m_player = nullptr;
    m_window.reset();
}

void tst_MediaPlayerFraming::showWindow(const QSize &size)
{
    QVERIFY(PictureWindow::show(*m_window, m_player, size));
}

void tst_MediaPlayerFraming::placed_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QString>("sampleAspect");
    QTest::addColumn<int>("aspect");
    QTest::addColumn<int>("zoom");
    QTest::addColumn<QSize>("window");
    // The whole picture, which may reach beyond the window.
    QTest::addColumn<QRect>("picture");
    // False asks the item to convert pictures itself where OpenGL runs on the CPU.
    QTest::addColumn<bool>("shader");

    const QSize hd(1920, 1080), pal(720, 576), vga(640, 480), small(320, 240);
    const QString square = QStringLiteral("1"), wide = QStringLiteral("64/45");
    const QSize window(1024, 640);
    // Fitted to the width: 1024 * 9 / 16 = 576 lines, with (640 - 576) / 2 = 32 above and below.
    QTest::newRow("16:9, automatic, fit") << hd << square << int(VideoControl::AutomaticAspect)
                                          << int(VideoControl::ZoomFit) << window << QRect(0, 32, 1024, 576) << true;
    // Fitted to the height: 640 * 4 / 3 = 853.3, so 853 wide, and (1024 - 853) / 2 = 85.5 gives
    // 85. The expected rectangles drop the fraction throughout.
    QTest::newRow("16:9 as 4:3") << hd << square << int(VideoControl::Aspect4x3) << int(VideoControl::ZoomFit)
                                 << window << QRect(85, 0, 853, 640) << true;
    QTest::newRow("16:9 as 1.85:1") << hd << square << int(VideoControl::Aspect185x100)
                                    << int(VideoControl::ZoomFit) << window << QRect(0, 43, 1024, 553) << true;
    // 1024 / 2.35 = 435.7 gives 435 lines, and (640 - 435) / 2 = 102.5 gives 102.
    QTest::newRow("16:9 as 2.35:1") << hd << square << int(VideoControl::Aspect235x100)
                                    << int(VideoControl::ZoomFit) << window << QRect(0, 102, 1024, 435) << true;
    QTest::newRow("4:3 as 16:9") << vga << square << int(VideoControl::Aspect16x9) << int(VideoControl::ZoomFit)
                                 << window << QRect(0, 32, 1024, 576) << true;
    // Pixels 64/45 wide turn the stored 720 columns into 1024, so the 720x576 picture is shown at
    // 1024x576.
    QTest::newRow("anamorphic, automatic") << pal << wide << int(VideoControl::AutomaticAspect)
                                           << int(VideoControl::ZoomFit) << window << QRect(0, 32, 1024, 576) << true;
    // The sample aspect is left aside: 720x576 is 5:4, so 640 lines make 800 columns, with 112 on
    // either side.
    QTest::newRow("anamorphic, square pixels") << pal << wide << int(VideoControl::SquarePixels)
                                               << int(VideoControl::ZoomFit) << window << QRect(112, 0, 800, 640) << true;
    QTest::newRow("16:9 as 4:3, 800x600") << hd << square << int(VideoControl::Aspect4x3)
                                          << int(VideoControl::ZoomFit) << QSize(800, 600) << QRect(0, 0, 800, 600) << true;
    // Fill covers the window and lets the rest reach beyond it: 640 * 16 / 9 = 1137.8 gives 1137
    // wide, and (1024 - 1137) / 2 = -56.5 becomes -56, cut towards zero.
    QTest::newRow("16:9, fill") << hd << square << int(VideoControl::AutomaticAspect) << int(VideoControl::ZoomFill)
                                << window << QRect(-56, 0, 1137, 640) << true;
    QTest::newRow("16:9, fill, square window") << hd << square << int(VideoControl::AutomaticAspect)
                                               << int(VideoControl::ZoomFill) << QSize(640, 640)
                                               << QRect(-248, 0, 1137, 640) << true;
    // Here the height overflows: 1024 * 3 / 4 = 768 lines in a window of 640, so 64 are lost at
    // the top and as many at the bottom.
    QTest::newRow("16:9 as 4:3, fill") << hd << square << int(VideoControl::Aspect4x3)
                                       << int(VideoControl::ZoomFill) << window << QRect(0, -64, 1024, 768) << true;
    // One picture pixel to one window pixel, centred: (1024 - 1920) / 2 = -448 and (640 - 1080) /
    // 2 = -220.
    QTest::newRow("16:9, 100 %") << hd << square << int(VideoControl::AutomaticAspect) << int(VideoControl::Zoom100)
                                 << window << QRect(-448, -220, 1920, 1080) << true;
    QTest::newRow("16:9, 50 %") << hd << square << int(VideoControl::AutomaticAspect) << int(VideoControl::Zoom50)
                                << window << QRect(32, 50, 960, 540) << true;
    QTest::newRow("small, 200 %") << small << square << int(VideoControl::AutomaticAspect)
                                  << int(VideoControl::Zoom200) << window << QRect(192, 80, 640, 480) << true;
    // The percentage applies to the shape shown, not to the one stored: 100 % of this clip is
    // 1024x576.
    QTest::newRow("anamorphic, 100 %") << pal << wide << int(VideoControl::AutomaticAspect)
                                       << int(VideoControl::Zoom100) << window << QRect(0, 32, 1024, 576) << true;
    // Half of the stored 720x576 is 360x288, centred at (1024 - 360) / 2 = 332 and (640 - 288) / 2
    // = 176.
    QTest::newRow("anamorphic, square pixels, 50 %") << pal << wide << int(VideoControl::SquarePixels)
                                                     << int(VideoControl::Zoom50) << window
                                                     << QRect(332, 176, 360, 288) << true;
#ifndef ORVELLA_SOFTWARE_SCENE_GRAPH
    // OpenGL on the CPU: converted by the item, drawn as an image.
    QTest::newRow("16:9, 100 %, CPU OpenGL") << hd << square << int(VideoControl::AutomaticAspect)
                                             << int(VideoControl::Zoom100) << window
                                             << QRect(-448, -220, 1920, 1080) << false;
    QTest::newRow("16:9 as 4:3, fill, CPU OpenGL") << hd << square << int(VideoControl::Aspect4x3)
                                                   << int(VideoControl::ZoomFill) << window
                                                   << QRect(0, -64, 1024, 768) << false;
    QTest::newRow("small, 200 %, CPU OpenGL") << small << square << int(VideoControl::AutomaticAspect)
                                              << int(VideoControl::Zoom200) << window << QRect(192, 80, 640, 480)
                                              << false;
#endif
}

void tst_MediaPlayerFraming::placed()
{
    QFETCH(QSize, stored);
    QFETCH(QString, sampleAspect);
    QFETCH(int, aspect);
    QFETCH(int, zoom);
    QFETCH(QSize, window);
    QFETCH(QRect, picture);
    QFETCH(bool, shader);

    // Replaces the setting made by newItem(), before the window is shown and the item gets to know
    // its scene graph.
    MediaPlayerPrivate::get(m_player)->setShaderOnCpuRasteriser(shader);
    showWindow(window);
    m_player->play(crossClip(stored, sampleAspect));
    QTRY_VERIFY_WITH_TIMEOUT(!MediaPlayerPrivate::get(m_player)->shownFrame().isNull(), 10000);
    // Paused first, so the new aspect and zoom have to take effect on the picture already shown,
    // without a next one coming to redraw it.
    m_player->pause();
    QTRY_VERIFY(m_player->isPaused());

    m_player->video()->setAspect(VideoControl::VideoAspect(aspect));
    m_player->video()->setZoom(VideoControl::VideoZoom(zoom));
    // At 100 % the picture at -448,-220 of 1920x1080 is cut to 0,0 1024x640, the whole window.
    // Other zooms give that same area, so the area alone cannot tell them apart; mismatches()
    // therefore gets the uncut rectangle and checks where the cross falls.
    const QRect visible = picture.intersected(QRect(QPoint(0, 0), window));
    // The drawn area, and which part of the picture lands where.
    QTRY_COMPARE_WITH_TIMEOUT(pictureArea(grab()), visible, 10000);
    const QString wrong = mismatches(grab(), picture);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    // The converting path was the one taken where it applies.
    const MediaPlayerPrivate *d = MediaPlayerPrivate::get(m_player);
    // A converted image must exist exactly when the item had to convert: on the software scene
    // graph, or with OpenGL on the CPU and the shader turned down. On a real GPU `shader` makes no
    // difference and no image is expected.
    const bool software = m_window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    QCOMPARE(!d->convertedImage().isNull(), software || (d->rasterisesOnCpu() && !shader));
}

void tst_MediaPlayerFraming::anotherEntryStartsAsItIs()
{
    showWindow(QSize(1024, 640));
    m_player->play(crossClip(QSize(1920, 1080), QStringLiteral("1")));
    QTRY_VERIFY_WITH_TIMEOUT(!MediaPlayerPrivate::get(m_player)->shownFrame().isNull(), 10000);
    m_player->video()->setAspect(VideoControl::Aspect4x3);
    m_player->video()->setZoom(VideoControl::ZoomFill);
    // As 4:3 the filled picture is 1024x768 and so covers the window. Waiting for it makes sure
    // the choices were in effect before the next entry resets them.
    QTRY_COMPARE(pictureArea(grab()), QRect(0, 0, 1024, 640));

    // Created after the choices above, so the spies count only the signals of the reset; exactly
    // one of each is expected.
    QSignalSpy aspectChanged(m_player->video(), &VideoControl::aspectChanged);
    QSignalSpy zoomChanged(m_player->video(), &VideoControl::zoomChanged);
    m_player->play(crossClip(QSize(640, 480), QStringLiteral("1")));
    QTRY_COMPARE(aspectChanged.count(), 1);
    QTRY_COMPARE(zoomChanged.count(), 1);
    QCOMPARE(m_player->video()->aspect(), VideoControl::AutomaticAspect);
    QCOMPARE(m_player->video()->zoom(), VideoControl::ZoomFit);
    // The 4:3 picture fitted at its own shape.
    QTRY_COMPARE_WITH_TIMEOUT(pictureArea(grab()), QRect(85, 0, 853, 640), 10000);
}

void tst_MediaPlayerFraming::closingForgetsTheChoices()
{
    // The title bar's Close ends the entry as another entry would: the next
    // one the user opens starts as it is.
    showWindow(QSize(1024, 640));
    m_player->play(crossClip(QSize(1920, 1080), QStringLiteral("1")));
    QTRY_VERIFY_WITH_TIMEOUT(!MediaPlayerPrivate::get(m_player)->shownFrame().isNull(), 10000);
    m_player->video()->setAspect(VideoControl::Aspect4x3);
    m_player->video()->setZoom(VideoControl::ZoomFill);
    // As before, the spies start after the choices, so that only what cleanup() changes is
    // counted.
    QSignalSpy aspectChanged(m_player->video(), &VideoControl::aspectChanged);
    QSignalSpy zoomChanged(m_player->video(), &VideoControl::zoomChanged);
    m_player->cleanup();
    QTRY_COMPARE(aspectChanged.count(), 1);
    QTRY_COMPARE(zoomChanged.count(), 1);
    QCOMPARE(m_player->video()->aspect(), VideoControl::AutomaticAspect);
    QCOMPARE(m_player->video()->zoom(), VideoControl::ZoomFit);
}

void tst_MediaPlayerFraming::snapshotKeepsTheDecodedPicture()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Whatever is found through these variables, settings included, now lies in a directory that
    // is removed with `home`, not in the user's own.
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));

    showWindow(QSize(1024, 640));
    m_player->play(crossClip(QSize(1920, 1080), QStringLiteral("1")));
    QTRY_VERIFY_WITH_TIMEOUT(!MediaPlayerPrivate::get(m_player)->shownFrame().isNull(), 10000);
    m_player->pause();
    QTRY_VERIFY(m_player->isPaused());
    // Both choices would change the size and the crop if the snapshot were taken from the window;
    // the file must still have the clip's 1920x1080.
    m_player->video()->setAspect(VideoControl::Aspect235x100);
    m_player->video()->setZoom(VideoControl::Zoom200);
    const QString path = m_player->video()->takeSnapshot();
    QVERIFY(!path.isEmpty());
    const QImage snapshot(path);
    QCOMPARE(snapshot.size(), QSize(1920, 1080));
    // The whole picture, uncropped: the cross where the clip has it.
    QVERIFY(distance(snapshot.pixel(100, 100), Qt::white) <= 24);
    // The column covers x = 480 to 600, so 560 is grey at a height above the row, while 100 and
    // 1800 are white. The point at 1800,1000 would be missing or displaced in a cropped picture.
    QVERIFY(distance(snapshot.pixel(560, 100), QColor(130, 130, 130)) <= 24);
    QVERIFY(distance(snapshot.pixel(1800, 1000), Qt::white) <= 24);
}

void tst_MediaPlayerFraming::transportStreamShape_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QString>("displayAspect");
    // In the 1024x640 window.
    QTest::addColumn<QRect>("picture");
    // The stored height is kept and the width follows the display aspect: 576 * 16 / 9 = 1024, 576
    // * 4 / 3 = 768 and 1080 * 16 / 9 = 1920.
    QTest::addColumn<QSize>("snapshot");

    const QString mpeg2 = QStringLiteral("mpeg2video"), h264 = QStringLiteral("libx264");
    const QString wide = QStringLiteral("16/9"), standard = QStringLiteral("4/3");
    const QSize pal(720, 576), hdv(1440, 1080);
    // The same places as for "16:9, automatic, fit" and "16:9 as 4:3" in placed_data(), since only
    // the display aspect counts for the fit.
    const QRect wideFit(0, 32, 1024, 576), standardFit(85, 0, 853, 640);
    QTest::newRow("MPEG-2, 720x576, 16:9") << mpeg2 << pal << wide << wideFit << QSize(1024, 576);
    QTest::newRow("MPEG-2, 720x576, 4:3") << mpeg2 << pal << standard << standardFit << QSize(768, 576);
    QTest::newRow("MPEG-2, 1440x1080, 16:9") << mpeg2 << hdv << wide << wideFit << QSize(1920, 1080);
    // The decoder's buffer has padding lines below the picture.
    QTest::newRow("H.264, 720x576, 16:9") << h264 << pal << wide << wideFit << QSize(1024, 576);
    QTest::newRow("H.264, 720x576, 4:3") << h264 << pal << standard << standardFit << QSize(768, 576);
    QTest::newRow("H.264, 1440x1080, 16:9") << h264 << hdv << wide << wideFit << QSize(1920, 1080);
}

void tst_MediaPlayerFraming::transportStreamShape()
{
    QFETCH(QString, codec);
    QFETCH(QSize, stored);
    QFETCH(QString, displayAspect);
    QFETCH(QRect, picture);
    QFETCH(QSize, snapshot);

    QTemporaryDir home;
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    const QString clip = EngineMedia::crossStream(codec, stored, displayAspect);
    QVERIFY(!clip.isEmpty());

    // Refitted as it plays, once the decoder has read the stream's shape.
    showWindow(QSize(1024, 640));
    m_player->play(clip);
    QTRY_VERIFY_WITH_TIMEOUT(!MediaPlayerPrivate::get(m_player)->shownFrame().isNull(), 10000);
    // The area is grabbed anew until it fits, with two pixels of tolerance on each edge where
    // placed() asks for an exact match. The clip is still playing here, so the rectangle in the
    // failure text comes from a later grab than the one compared.
    QTRY_VERIFY2_WITH_TIMEOUT(near(pictureArea(grab()), picture, 2), qPrintable(rectText(pictureArea(grab()))),
                              10000);
    // The whole picture, with none of the decoder's padding.
    const QString wrong = mismatches(grab(), picture);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

    // The snapshot at the same shape, taken as a user would, once playback
    // is under way and held (the engine waits for the next picture shown,
    // which at a transport stream's start may take longer than it waits).
    QTRY_VERIFY_WITH_TIMEOUT(m_player->time() >= 1000, 10000);
    m_player->pause();
    QTRY_VERIFY(m_player->isPaused());
    const QString path = m_player->video()->takeSnapshot();
    QVERIFY(!path.isEmpty());
    const QImage saved(path);
    QCOMPARE(saved.size(), snapshot);
    // An eighth across lies left of the column, and 9/32 is the middle between its edges at 8/32
    // and 10/32; an eighth down is above the row. In a 1024x576 snapshot these are 128,72 for
    // white and 288,72 for grey.
    QVERIFY(distance(saved.pixel(saved.width() / 8, saved.height() / 8), Qt::white) <= 24);
    QVERIFY(distance(saved.pixel(saved.width() * 9 / 32, saved.height() / 8), QColor(130, 130, 130)) <= 24);
}

void tst_MediaPlayerFraming::nextEntryOfTheSameSize()
{
    // Entries of one size share the engine's buffers; each is fitted at its
    // own shape, whether the container or the decoder tells it.
    const QString mpeg2 = QStringLiteral("mpeg2video");
    const QSize pal(720, 576);
    // Neighbours differ in shape on purpose: 16:9, 4:3, 16:9, 4:3. An entry fitted with the shape
    // of the one before it would therefore show the wrong area. The third is the only one from
    // crossClip(), which writes an MP4 with its sample aspect.
    const QVector<QPair<QString, QRect>> entries{
        {EngineMedia::crossStream(mpeg2, pal, QStringLiteral("16/9")), QRect(0, 32, 1024, 576)},
        {EngineMedia::crossStream(mpeg2, pal, QStringLiteral("4/3")), QRect(85, 0, 853, 640)},
        {crossClip(pal, QStringLiteral("64/45")), QRect(0, 32, 1024, 576)},
        {EngineMedia::crossStream(mpeg2, pal, QStringLiteral("4/3")), QRect(85, 0, 853, 640)}};
    showWindow(QSize(1024, 640));
    for (const auto &entry : entries) {
        QVERIFY(!entry.first.isEmpty());
        m_player->play(entry.first);
        // The previous picture may still be on the window when the wait begins, but its area is
        // not the one wanted, so it cannot satisfy the check.
        QTRY_VERIFY2_WITH_TIMEOUT(near(pictureArea(grab()), entry.second, 2),
                                  qPrintable(entry.first + QLatin1Char(' ') + rectText(pictureArea(grab()))), 10000);
    }
}

void tst_MediaPlayerFraming::outOfRangeChoicesIgnored()
{
    // No clip and no shown window are needed, because the signals are counted directly after the
    // calls.
    QSignalSpy aspectChanged(m_player->video(), &VideoControl::aspectChanged);
    QSignalSpy zoomChanged(m_player->video(), &VideoControl::zoomChanged);
    // The value 9 is cast in from outside the choices and must change nothing. Setting the
    // defaults again, as the two calls after these do, must be silent too.
    m_player->video()->setAspect(VideoControl::VideoAspect(9));
    m_player->video()->setZoom(VideoControl::VideoZoom(9));
    m_player->video()->setAspect(VideoControl::AutomaticAspect);
    m_player->video()->setZoom(VideoControl::ZoomFit);
    QCOMPARE(aspectChanged.count(), 0);
    QCOMPARE(zoomChanged.count(), 0);
    m_player->video()->setAspect(VideoControl::SquarePixels);
    // The repeated choice is not a change, so the count below stays at 1.
    m_player->video()->setAspect(VideoControl::SquarePixels);
    QCOMPARE(aspectChanged.count(), 1);
}

int main(int argc, char *argv[])
{
#ifdef ORVELLA_SOFTWARE_SCENE_GRAPH
    // Qt Quick chooses its backend once, when it first needs the scene graph, so the variable has
    // to be set before any window exists. This is one reason for a main() written out by hand.
    qputenv("QT_QUICK_BACKEND", "software");
#endif
    QGuiApplication application(argc, argv);
    // Created after the application and so destroyed before it, as windows and items need the
    // application for as long as they live.
    tst_MediaPlayerFraming test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediaplayerframing.moc"
