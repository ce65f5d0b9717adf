// The picture's aspect ratio and zoom chosen in the real window, by their
// keys and in the video menu, measured in the grabbed window. Built twice:
// on the OpenGL scene graph, and with ORVELLA_SOFTWARE_SCENE_GRAPH on the
// software one, which the player takes where OpenGL would be drawn by the
// CPU.

#include "documentfixture.h"
#include "testmedia.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtQuick/QSGRendererInterface>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

namespace {

// The MediaPlayer enumerations' values.
enum { AutomaticAspect, Aspect16x9, Aspect4x3, Aspect185x100, Aspect235x100, SquarePixels };
enum { ZoomFit, ZoomFill, Zoom50, Zoom100, Zoom200 };

QString jsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// A white picture of `size`, square pixels, so that where it lands shows
// against the black around it.
QString whiteClip(const QSize &size)
{
    return TestMedia::ensure(QStringLiteral("window-white-%1x%2.mp4").arg(size.width()).arg(size.height()),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("color=c=white:s=%1x%2:r=25:d=10,setsar=1")
                                  .arg(size.width())
                                  .arg(size.height()),
                              QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                              QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
}

const QSize wide(640, 360), standard(320, 240);

// Whether `item` or one inside it shows `text` on screen.
bool showsText(QQuickItem *item, const QString &text)
{
    if (!item || !item->isVisible())
        return false;
    if (item->width() > 0 && item->property("text").toString() == text)
        return true;
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *child) { return showsText(child, text); });
}

// 30 s of a dark 16:9 picture, and beside it a subtitle file whose one line,
// in green, shows all the while: green is in none of the window's controls,
// and still tells under the tool bar's translucent black.
QString subtitledClip(const QString &folder)
{
    const QString clip = TestMedia::ensure(
        QStringLiteral("window-dark-1280x720.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=0x202020:s=1280x720:r=25:d=30,setsar=1"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")});
    const QString copy = QDir(folder).filePath(QStringLiteral("subtitled.mp4"));
    if (clip.isEmpty() || !(QFile::exists(copy) || QFile::copy(clip, copy)))
        return QString();
    QFile subtitles(QDir(folder).filePath(QStringLiteral("subtitled.srt")));
    if (!subtitles.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    subtitles.write("1\n00:00:00,000 --> 00:00:30,000\n<font color=\"#00ff00\">A line along the bottom</font>\n");
    return copy;
}

// The bounding rectangle of the green subtitle's pixels in `grab`.
QRect subtitleArea(const QImage &grab)
{
    QRect area;
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x) {
            const QRgb pixel = grab.pixel(x, y);
            if (qGreen(pixel) > 90 && qGreen(pixel) - qMax(qRed(pixel), qBlue(pixel)) > 50)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

} // namespace

class tst_WindowPicture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void aspectAndZoom_data();
    void aspectAndZoom();
    void keysNeedAPicture();
    void subtitlesClearOfTheToolBar_data();
    void subtitlesClearOfTheToolBar();

private:
    QVariant eval(const QString &code) const { return m_document.evaluate(code); }
    bool playPaused(const QString &path);
    // How wide the picture is drawn across the middle of the window.
    int drawnWidth() const;

    QTemporaryDir m_home;
    DocumentFixture m_document;
};

void tst_WindowPicture::initTestCase()
{
    QVERIFY(m_home.isValid());
    DocumentFixture::initializeMediaWindowTest(m_home.path());
    QVERIFY(!whiteClip(wide).isEmpty());
    QVERIFY(!whiteClip(standard).isEmpty());
    QVERIFY(!TestMedia::tone().isEmpty());
    QVERIFY(!subtitledClip(m_home.path()).isEmpty());
}

void tst_WindowPicture::init()
{
    DocumentFixture::clearMessages();
    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY(m_document.controlsReady());
#ifdef ORVELLA_SOFTWARE_SCENE_GRAPH
    QCOMPARE(m_document.window()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
#else
    QCOMPARE(m_document.window()->rendererInterface()->graphicsApi(), QSGRendererInterface::OpenGL);
#endif
    // The window's own size.
    QCOMPARE(m_document.window()->size(), QSize(1024, 640));
}

void tst_WindowPicture::cleanup()
{
    m_document.unload();
    const QStringList warnings = DocumentFixture::documentWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

bool tst_WindowPicture::playPaused(const QString &path)
{
    eval(QStringLiteral("player.muted = true; player.play(%1)").arg(jsString(path)));
    if (!QTest::qWaitFor([this] { return eval(QStringLiteral("player.playing && player.video.hasVideo")).toBool(); },
                         20000))
        return false;
    eval(QStringLiteral("player.pause()"));
    return QTest::qWaitFor([this] { return !eval(QStringLiteral("player.playing")).toBool(); }, 5000);
}

int tst_WindowPicture::drawnWidth() const
{
    const QImage grab = m_document.window()->grabWindow();
    const int y = grab.height() / 2;
    int left = -1, right = -1;
    for (int x = 0; x < grab.width(); ++x) {
        if (qGray(grab.pixel(x, y)) > 128) {
            if (left < 0)
                left = x;
            right = x;
        }
    }
    return left < 0 ? 0 : right - left + 1;
}

void tst_WindowPicture::aspectAndZoom_data()
{
    QTest::addColumn<QSize>("stored");
    // Keys pressed, or the video menu's entries clicked through.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<int>("aspect");
    QTest::addColumn<int>("zoom");
    // Across the middle of the 1024x640 window.
    QTest::addColumn<int>("width");
    // What the notice says after the last key; keys only bring it.
    QTest::addColumn<QString>("notice");

    const QStringList none;
    const QList<int> noKeys;
    const int a = Qt::Key_A, z = Qt::Key_Z;
    const QString video = QStringLiteral("Video"), aspect = QStringLiteral("Aspect ratio"),
                  zoom = QStringLiteral("Zoom");
    QTest::newRow("16:9, as it is") << wide << noKeys << none << int(AutomaticAspect) << int(ZoomFit) << 1024
                                    << QString();
    // 640 high at 4:3: 853 wide.
    QTest::newRow("16:9 as 4:3, by A") << wide << QList<int>{a, a} << none << int(Aspect4x3) << int(ZoomFit) << 853
                                       << QStringLiteral("Aspect ratio: 4:3");
    QTest::newRow("16:9 as 4:3, in the menu")
        << wide << noKeys << QStringList{video, aspect, QStringLiteral("4:3")} << int(Aspect4x3) << int(ZoomFit) << 853
        << QString();
    QTest::newRow("16:9 as square pixels, by A, round the list")
        << wide << QList<int>{a, a, a, a, a, a, a, a, a, a, a} << none << int(SquarePixels) << int(ZoomFit) << 1024
        << QStringLiteral("Aspect ratio: 1:1 (square pixels)");
    QTest::newRow("4:3, as it is") << standard << noKeys << none << int(AutomaticAspect) << int(ZoomFit) << 853
                                   << QString();
    QTest::newRow("4:3 as 16:9, by A") << standard << QList<int>{a} << none << int(Aspect16x9) << int(ZoomFit) << 1024
                                       << QStringLiteral("Aspect ratio: 16:9");
    // Filled, the picture covers the window, cropped top and bottom.
    QTest::newRow("4:3, fill, by Z") << standard << QList<int>{z} << none << int(AutomaticAspect) << int(ZoomFill)
                                     << 1024 << QStringLiteral("Zoom: Fill");
    QTest::newRow("4:3, fill and back, by Z") << standard << QList<int>{z, z} << none << int(AutomaticAspect)
                                              << int(ZoomFit) << 853 << QStringLiteral("Zoom: Fit");
    QTest::newRow("4:3, fill, in the menu") << standard << noKeys << QStringList{video, zoom, QStringLiteral("Fill")}
                                            << int(AutomaticAspect) << int(ZoomFill) << 1024 << QString();
    QTest::newRow("16:9, 50 %, in the menu") << wide << noKeys << QStringList{video, zoom, QStringLiteral("50 %")}
                                             << int(AutomaticAspect) << int(Zoom50) << 320 << QString();
    QTest::newRow("4:3, 200 %, in the menu") << standard << noKeys << QStringList{video, zoom, QStringLiteral("200 %")}
                                             << int(AutomaticAspect) << int(Zoom200) << 640 << QString();
    // From a zoom of the picture's own size, Z goes back to fit.
    QTest::newRow("16:9, 50 %, then Z") << wide << QList<int>{z} << QStringList{video, zoom, QStringLiteral("50 %")}
                                        << int(AutomaticAspect) << int(ZoomFit) << 1024 << QStringLiteral("Zoom: Fit");
}

void tst_WindowPicture::aspectAndZoom()
{
    QFETCH(QSize, stored);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, menu);
    QFETCH(int, aspect);
    QFETCH(int, zoom);
    QFETCH(int, width);
    QFETCH(QString, notice);

    QVERIFY(playPaused(whiteClip(stored)));
    // The notice stays while the picture is measured.
    eval(QStringLiteral("mediaPlayerOptionsNotice.timeout = 60000"));
    if (!menu.isEmpty())
        QVERIFY(m_document.chooseInSettingsMenu(menu));
    for (const int key : qAsConst(keys))
        QTest::keyClick(m_document.window(), Qt::Key(key));

    QTRY_COMPARE(eval(QStringLiteral("player.video.aspect")).toInt(), aspect);
    QTRY_COMPARE(eval(QStringLiteral("player.video.zoom")).toInt(), zoom);
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(drawnWidth() - width) <= 2, qPrintable(QString::number(drawnWidth())), 10000);
    // The menu marks what is in force.
    const auto marked = [this](const char *menu) {
        const QString subMenu = QStringLiteral("mediaPlayerVideoMenu.") + QLatin1String(menu);
        return DocumentFixture::markedEntry(m_document.object(subMenu));
    };
    QCOMPARE(marked("aspectMenu"), aspect);
    QCOMPARE(marked("zoomMenu"), zoom);

    // The speed's notice names what the keys chose, in the window.
    QObject *shown = m_document.object(QStringLiteral("mediaPlayerOptionsNotice"));
    QVERIFY(shown);
    if (notice.isEmpty()) {
        QVERIFY(!shown->property("visible").toBool());
        return;
    }
    QVERIFY(shown->property("visible").toBool());
    QCOMPARE(shown->property("text").toString(), notice);
    QTRY_VERIFY(showsText(shown->property("contentItem").value<QQuickItem *>(), notice));
}

void tst_WindowPicture::keysNeedAPicture()
{
    eval(QStringLiteral("player.muted = true; player.play(%1)").arg(jsString(TestMedia::tone())));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    QTest::qWait(300);
    QVERIFY(!eval(QStringLiteral("player.video.hasVideo")).toBool());
    for (const Qt::Key key : {Qt::Key_A, Qt::Key_Z})
        QTest::keyClick(m_document.window(), key);
    QTest::qWait(300);
    QCOMPARE(eval(QStringLiteral("player.video.aspect")).toInt(), int(AutomaticAspect));
    QCOMPARE(eval(QStringLiteral("player.video.zoom")).toInt(), int(ZoomFit));
    QVERIFY(!eval(QStringLiteral("mediaPlayerOptionsNotice.visible")).toBool());
    // Nor does the settings menu offer the video sub-menu.
    QVERIFY(!eval(QStringLiteral("mediaPlayerVideoMenu.enabled")).toBool());
}

void tst_WindowPicture::subtitlesClearOfTheToolBar_data()
{
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("paused");

    QTest::newRow("window") << false << false;
    QTest::newRow("full screen") << true << false;
    // Held still, the bar stays; the picture on show is drawn again.
    QTest::newRow("window, paused") << false << true;
}

void tst_WindowPicture::subtitlesClearOfTheToolBar()
{
    QFETCH(bool, fullScreen);
    QFETCH(bool, paused);

    QQuickWindow *window = m_document.window();
    const auto grab = [window] { return window->grabWindow().convertToFormat(QImage::Format_RGB32); };
    const auto toolBarShown = [this] { return eval(QStringLiteral("_m.keepToolBarVisible")).toBool(); };
    const auto toolBarTop = [this] {
        return eval(QStringLiteral("mediaPlayerToolBar.mapToItem(null, 0, 0).y")).toInt();
    };
    const auto text = [](const QRect &rect) {
        return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
    };

    const QString clip = subtitledClip(m_home.path());
    eval(QStringLiteral("player.muted = true; player.play(%1)").arg(jsString(clip)));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing && player.video.hasVideo")).toBool(), 20000);
    if (fullScreen) {
        QTest::keyClick(window, Qt::Key_F);
        QTRY_VERIFY(eval(QStringLiteral("root.visibility === ApplicationWindow.FullScreen")).toBool());
        // The test's X server has no window manager to give the window the
        // screen: it is given it here.
        window->setGeometry(window->screen()->geometry());
        QTRY_COMPARE(window->size(), window->screen()->size());
    }

    // Left alone while it plays, the bar goes; the subtitle returns to the
    // picture's bottom, where the bar comes.
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(!toolBarShown(), 10000);
    const int barHeight = eval(QStringLiteral("mediaPlayerToolBar.height")).toInt();
    QVERIFY(barHeight > 0);
    QTRY_VERIFY2_WITH_TIMEOUT(!subtitleArea(grab()).isEmpty()
                                  && subtitleArea(grab()).bottom() >= window->height() - barHeight,
                              qPrintable(text(subtitleArea(grab()))), 10000);
    const QRect alone = subtitleArea(grab());

    // The pointer moves: the bar shows, and the subtitle rises above it. The
    // pointer then rests on the bar, which keeps it there.
    QTest::mouseMove(window, QPoint(window->width() / 2 + 10, window->height() / 2));
    QTRY_VERIFY(toolBarShown());
    QTest::mouseMove(window, QPoint(4, window->height() - 4));
    if (paused) {
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(!eval(QStringLiteral("player.playing")).toBool());
    }
    const int top = toolBarTop();
    QTRY_VERIFY2_WITH_TIMEOUT(!subtitleArea(grab()).isEmpty() && subtitleArea(grab()).bottom() < top,
                              qPrintable(QStringLiteral("%1, bar at %2").arg(text(subtitleArea(grab()))).arg(top)),
                              10000);
    // Drawn whole, the same line as before, only higher.
    const QRect raised = subtitleArea(grab());
    QVERIFY2(qAbs(raised.height() - alone.height()) <= 2 && qAbs(raised.width() - alone.width()) <= 2,
             qPrintable(text(raised) + QStringLiteral(" for ") + text(alone)));
    QVERIFY(toolBarShown());

    // The bar goes again, and the subtitle returns to its place.
    if (paused) {
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY(eval(QStringLiteral("player.playing")).toBool());
    }
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 2));
    QTRY_VERIFY_WITH_TIMEOUT(!toolBarShown(), 10000);
    QTRY_VERIFY2_WITH_TIMEOUT(qAbs(subtitleArea(grab()).bottom() - alone.bottom()) <= 1,
                              qPrintable(text(subtitleArea(grab())) + QStringLiteral(" for ") + text(alone)),
                              10000);

    if (fullScreen)
        eval(QStringLiteral("root.showNormal()"));
}

int main(int argc, char *argv[])
{
#ifdef ORVELLA_SOFTWARE_SCENE_GRAPH
    QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
#endif
    QApplication application(argc, argv);
    tst_WindowPicture test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowpicture.moc"
