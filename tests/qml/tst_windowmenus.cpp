// The window's menus as a user opens them, at the window sizes the player
// allows and in full screen: each sub-menu beside its parent, inside the
// window, and nothing of a menu or a pressed entry left on the screen.

#include "documentfixture.h"
#include "testmedia.h"
#include "testsubtitles.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QScreen>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

#include <algorithm>
#include <QtTest/QtTest>

namespace {

// Video with chapters, two untitled audio tracks and two subtitle tracks
// of its own, in English and Indonesian.
QString menusClip()
{
    // Writes the sources and has the clip made from them. An empty string means that a source file
    // could not be written or that no clip came of it; showPausedClip() then gives up.
    const QDir data(TestMedia::dataDirectory());
    // Apart from the clip: found beside it, they would be offered as files.
    data.mkpath(QStringLiteral("menus-clip-sources"));
    const QString english = data.filePath(QStringLiteral("menus-clip-sources/english.srt"));
    const QString indonesian = data.filePath(QStringLiteral("menus-clip-sources/indonesian.srt"));
    const QString metadata = data.filePath(QStringLiteral("menus-clip-sources/chapters.ffmetadata"));
    if (!TestSubtitles::write(english, QStringLiteral("Hello")) || !TestSubtitles::write(indonesian, QStringLiteral("Halo")))
        return QString();
    QFile chapters(metadata);
    if (!chapters.open(QIODevice::WriteOnly))
        return QString();
    // The time base makes the numbers milliseconds: two chapters of ten seconds, which fill the 20
    // s clip. showPausedClip() waits for exactly two.
    chapters.write(";FFMETADATA1\ntitle=Menus\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=10000\n"
                   "[CHAPTER]\nTIMEBASE=1/1000\nSTART=10000\nEND=20000\n");
    // Closed here so that the text is on disk before the file is read as an input below.
    chapters.close();
    // Inputs count from 0 in the order given: picture, tone, English, Indonesian, metadata. The
    // maps refer to these numbers, so a new input has to go last or the maps change with it.
    // Mapping 1:a twice makes the two audio tracks.
    return TestMedia::ensure(
        QStringLiteral("menus-clip.mkv"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=size=320x240:rate=25:duration=20"),
         QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:duration=20"),
         QStringLiteral("-i"), english, QStringLiteral("-i"), indonesian, QStringLiteral("-i"), metadata,
         QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
         QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-map"), QStringLiteral("2:s"),
         QStringLiteral("-map"), QStringLiteral("3:s"),
         QStringLiteral("-map_metadata"), QStringLiteral("4"), QStringLiteral("-map_chapters"), QStringLiteral("4"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("libvorbis"),
         QStringLiteral("-c:s"), QStringLiteral("srt"),
         QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=eng"),
         QStringLiteral("-metadata:s:s:1"), QStringLiteral("language=ind")});
}

} // namespace

// Compares what the screen shows before, during and after a menu or a drag. For that the scene has
// to stand still: the clip is paused on its first picture with the bars shown, and the pointer is
// put back in the same place before the grabs that must match. Tests call openWindow() first, then
// showPausedClip(), as there is no init() to load the document.
class tst_WindowMenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void subMenusBesideTheirParents_data();
    void subMenusBesideTheirParents();
    void playlistDragLeavesNothing();

private:
    // `scope` is what `this` means in the code, as menuRect() uses it.
    QVariant eval(const QString &code, QObject *scope = nullptr) const { return m_document.evaluate(code, scope); }
    // Where `menu` shows, in the window.
    QRectF menuRect(QObject *menu) const;
    // The window as the X server shows it.
    QImage screenGrab() const;
    // `size` is "full screen" or a width and height such as "750x500". False if the window doesn't
    // get there in time.
    bool openWindow(const QString &size);
    // Plays the clip and pauses it on its first picture, the bars shown.
    bool showPausedClip();
    void moveAway() const;
    void click(QQuickItem *item) const;

    QTemporaryDir m_home;
    DocumentFixture m_document;
};

namespace {

// How many pixels of `a` and `b` differ visibly outside `exclude`.
int differingPixels(const QImage &a, const QImage &b, const QVector<QRect> &exclude = {})
{
    // Images of different size count as differing everywhere, so a window that changed its size
    // can't pass as unchanged.
    if (a.size() != b.size())
        return a.width() * a.height();
    // In this format a scan line is a row of QRgb values, which the casts below rely on.
    const QImage first = a.convertToFormat(QImage::Format_RGB32);
    const QImage second = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < first.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(first.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(second.constScanLine(y));
        for (int x = 0; x < first.width(); ++x) {
            if (std::any_of(exclude.cbegin(), exclude.cend(), [x, y](const QRect &r) { return r.contains(x, y); }))
                continue;
            const QRgb p = lineA[x];
            const QRgb q = lineB[x];
            // One channel is enough to count a pixel. A difference of 12 is still taken as equal,
            // 13 is not.
            if (qAbs(qRed(p) - qRed(q)) > 12 || qAbs(qGreen(p) - qGreen(q)) > 12 || qAbs(qBlue(p) - qBlue(q)) > 12)
                ++count;
        }
    }
    return count;
}

// The entry of `menu` that opens `subMenu`.
QQuickItem *entryOpening(QObject *menu, QObject *subMenu)
{
    const int count = menu->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        QQuickItem *entry = nullptr;
        // Called by name because the menu is known here just as a QObject. An index without an
        // item leaves `entry` null, which the next line passes over.
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
        if (entry && entry->property("subMenu").value<QObject *>() == subMenu)
            return entry;
    }
    return nullptr;
}

} // namespace

void tst_WindowMenus::initTestCase()
{
    QVERIFY(m_home.isValid());
    DocumentFixture::initializeMediaWindowTest(m_home.path());
    // Skipping here skips the test functions as well.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("What stays on the screen is read from an X server");
}

void tst_WindowMenus::cleanup()
{
    // Warnings are gathered after unloading, so those from closing the window count too.
    m_document.unload();
    const QStringList warnings = DocumentFixture::documentWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

QRectF tst_WindowMenus::menuRect(QObject *menu) const
{
    // Measures the background, as a menu is a popup and not an item that could be mapped itself.
    // Mapping to null gives window coordinates, the same as in screenGrab() at a device pixel
    // ratio of 1.
    return eval(QStringLiteral("(function(m) { var b = m.background; var p = b.mapToItem(null, 0, 0); "
                               "return Qt.rect(p.x, p.y, b.width, b.height) })(this)"),
                menu).toRectF();
}

QImage tst_WindowMenus::screenGrab() const
{
    QQuickWindow *window = m_document.window();
    // Grabs from the screen rather than with QQuickWindow::grabWindow(), which would render the
    // scene anew and so miss something stale left on the screen.
    return window->screen()->grabWindow(window->winId()).toImage();
}

void tst_WindowMenus::moveAway() const
{
    QQuickWindow *window = m_document.window();
    // A fixed place over the picture. Grabs to be compared need the pointer in the same spot, or a
    // hovered entry or button would count as a difference.
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 3));
}

void tst_WindowMenus::click(QQuickItem *item) const
{
    // Moved there first, so that the item is hovered before it is pressed, as with a real pointer.
    QTest::mouseMove(m_document.window(), m_document.centreOf(item));
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, m_document.centreOf(item));
}

bool tst_WindowMenus::openWindow(const QString &size)
{
    // Done before loading, so that cleanup() sees the warnings of this window and not those of an
    // earlier one.
    DocumentFixture::clearMessages();
    if (!m_document.loadShown(true) || !QTest::qWaitFor([this] { return m_document.controlsReady(); }))
        return false;
    QQuickWindow *window = m_document.window();
    QSize wanted = window->screen()->geometry().size();
    if (size == QLatin1String("full screen")) {
        window->showFullScreen();
        // Without a window manager nobody gives it the screen: it takes it.
        window->setGeometry(window->screen()->geometry());
    } else {
        const QStringList parts = size.split(QLatin1Char('x'));
        wanted = QSize(parts.at(0).toInt(), parts.at(1).toInt());
        window->resize(wanted);
    }
    // Resizing takes effect later, so the window counts as open once it reports the wanted size.
    return QTest::qWaitFor([window, wanted] { return window->size() == wanted; });
}

bool tst_WindowMenus::showPausedClip()
{
    const QString clip = menusClip();
    if (clip.isEmpty())
        return false;
    eval(QStringLiteral("player.play(\"%1\")").arg(clip));
    // Waits for everything the menus are built from: a picture, both chapters and the two audio
    // tracks. Opened earlier, a sub-menu could still be empty or change its size.
    if (!QTest::qWaitFor([this] { return eval(QStringLiteral("player.playing && player.video.hasVideo && player.chapters.model.count === 2 "
                                                            "&& player.availableAudioTracks.length >= 2")).toBool(); },
                         20000))
        return false;
    // A moving picture would differ between two grabs, so the clip is stopped at its start.
    eval(QStringLiteral("player.pause(); player.time = 0"));
    moveAway();
    // The buttons that open the menus sit in the bars, so these must be shown before the tests go
    // on.
    return QTest::qWaitFor([this] { return !eval(QStringLiteral("player.playing")).toBool()
                                           && eval(QStringLiteral("_m.keepToolBarVisible")).toBool(); });
}

void tst_WindowMenus::subMenusBesideTheirParents_data()
{
    QTest::addColumn<QString>("size");
    QTest::newRow("750x500") << QStringLiteral("750x500");
    QTest::newRow("1024x640") << QStringLiteral("1024x640");
    QTest::newRow("full screen") << QStringLiteral("full screen");
}

void tst_WindowMenus::subMenusBesideTheirParents()
{
    QFETCH(QString, size);
    QVERIFY(openWindow(size));
    QVERIFY(showPausedClip());
    QQuickWindow *window = m_document.window();
    const QRectF windowRect(QPointF(), window->size());

    // Each row: the button that opens the menu, then the menus down to the
    // sub-menu, as the window names them.
    const QVector<QStringList> paths{
        {QStringLiteral("mediaPlayerSettingsButton"), QStringLiteral("mediaPlayerSettingsContextMenu"),
         QStringLiteral("mediaPlayerAudioTracksContextMenu")},
        {QStringLiteral("mediaPlayerSettingsButton"), QStringLiteral("mediaPlayerSettingsContextMenu"),
         QStringLiteral("mediaPlayerSpeedMenu")},
        {QStringLiteral("mediaPlayerSettingsButton"), QStringLiteral("mediaPlayerSettingsContextMenu"),
         QStringLiteral("mediaPlayerVideoMenu"), QStringLiteral("mediaPlayerVideoMenu.aspectMenu")},
        {QStringLiteral("mediaPlayerSettingsButton"), QStringLiteral("mediaPlayerSettingsContextMenu"),
         QStringLiteral("mediaPlayerVideoMenu"), QStringLiteral("mediaPlayerVideoMenu.zoomMenu")},
        {QStringLiteral("mediaPlayerSettingsButton"), QStringLiteral("mediaPlayerSettingsContextMenu"),
         QStringLiteral("mediaPlayerChaptersMenu")},
        {QStringLiteral("mediaPlayerSettingsButton"), QStringLiteral("mediaPlayerSettingsContextMenu"),
         QStringLiteral("mediaPlayerDeinterlacingMenu")},
        {QStringLiteral("mediaPlayerTitleBarMenuButton"), QStringLiteral("mediaPlayerTitleBarContextMenu"),
         QStringLiteral("mediaPlayerRecentFilesMenu")},
    };
    // The paths run one after another in the same window, so each has to leave the screen as it
    // found it for the next one.
    for (const QStringList &path : paths) {
        const QString name = path.mid(1).join(QStringLiteral(" > "));
        moveAway();
        QTest::qWait(300); // what the pointer left fades out
        const QImage before = screenGrab();

        QQuickItem *button = m_document.item(path.at(0));
        QVERIFY2(button, qPrintable(path.at(0)));
        click(button);
        QList<QObject *> menus;
        // The first menu is opened by the button at path.at(0), each deeper one by its entry in
        // the menu opened just before.
        for (int level = 1; level < path.size(); ++level) {
            QObject *menu = m_document.object(path.at(level));
            QVERIFY2(menu, qPrintable(path.at(level)));
            if (level > 1) {
                QQuickItem *entry = entryOpening(menus.last(), menu);
                QVERIFY2(entry && entry->isVisible() && entry->isEnabled(), qPrintable(name));
                click(entry);
            }
            // `opened` turns true when the opening transition is over, so the menu has its final
            // place before it is measured or clicked.
            QTRY_VERIFY2(menu->property("opened").toBool(), qPrintable(name));
            menus.append(menu);
        }

        // Beside every menu it comes from, inside the window.
        QVector<QRect> shown;
        // Rounded outwards to whole pixels, so that an edge lying between two pixels still belongs
        // to the menu.
        for (QObject *menu : qAsConst(menus))
            shown.append(menuRect(menu).toAlignedRect());
        const QRectF subMenu = menuRect(menus.last());
        QVERIFY2(windowRect.contains(subMenu),
                 qPrintable(QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(subMenu.x()).arg(subMenu.y())
                                .arg(subMenu.width()).arg(subMenu.height())));
        // Goes through all the menus above the last one, not just its parent: the aspect menu must
        // cover neither the video menu nor the settings menu.
        for (int i = 0; i + 1 < menus.size(); ++i) {
            const QRectF ancestor = menuRect(menus.at(i));
            // Less than a pixel of overlap is let through, for fractional positions. A parent
            // ending at 300.5 and a sub-menu starting at 300 share half a pixel and pass.
            QVERIFY2(!ancestor.intersected(subMenu).isValid() || ancestor.intersected(subMenu).width() < 1,
                     qPrintable(QStringLiteral("%1 covers %2: %3,%4 %5x%6 over %7,%8 %9x%10")
                                    .arg(name, path.at(i + 1)).arg(subMenu.x()).arg(subMenu.y())
                                    .arg(subMenu.width()).arg(subMenu.height()).arg(ancestor.x()).arg(ancestor.y())
                                    .arg(ancestor.width()).arg(ancestor.height())));
        }
        // Nothing but the menus and their shadows changes on the screen.
        QVector<QRect> shadows;
        // The background's rectangle doesn't include the shadow, so 16 pixels are added on every
        // side before the area is left out of the comparison.
        for (const QRect &rect : qAsConst(shown))
            shadows.append(rect.adjusted(-16, -16, 16, 16));
        // Retried, as fading parts need time to settle. Fewer than 16 differing pixels pass as
        // noise.
        QTRY_VERIFY2(differingPixels(before, screenGrab(), shadows) < 16, qPrintable(name));

        // Closed, it leaves the screen as it was.
        // The pointer off the menus, which would open the sub-menu again.
        QPoint away(4, window->height() / 2);
        if (std::any_of(shadows.cbegin(), shadows.cend(), [away](const QRect &r) { return r.contains(away); }))
            away.setX(window->width() - 4);
        QTest::mouseMove(window, away);
        // The top menu takes its sub-menus with it.
        QMetaObject::invokeMethod(menus.first(), "close");
        // `visible` stays true through the closing transition, so this waits until the menus are
        // really gone.
        for (QObject *menu : qAsConst(menus))
            QTRY_VERIFY2(!menu->property("visible").toBool(), qPrintable(name));
        // Back to where the pointer was for `before`. This time nothing is left out of the
        // comparison, so the places where the menus were are checked as well.
        moveAway();
        QTRY_VERIFY2(differingPixels(before, screenGrab()) < 16, qPrintable(name + QStringLiteral(" closed")));
    }
}

void tst_WindowMenus::playlistDragLeavesNothing()
{
    QVERIFY(openWindow(QStringLiteral("1024x640")));
    QVERIFY(showPausedClip());
    const QString clip = menusClip();
    // With the one already playing this makes three entries of the same file, which look alike.
    eval(QStringLiteral("player.appendMedia(\"%1\"); player.appendMedia(\"%1\")").arg(clip));
    QTRY_COMPARE(eval(QStringLiteral("player.playlist.length")).toInt(), 3);
    QQuickWindow *window = m_document.window();
    click(m_document.buttonWithIcon(QStringLiteral("format_list_bulleted")));
    QObject *drawer = m_document.object(QStringLiteral("mediaPlayerPlaylistDrawer"));
    QTRY_VERIFY(drawer->property("opened").toBool());
    moveAway();
    QTest::qWait(300);
    const QImage before = screenGrab();

    // The entries' handles, top to bottom.
    QQuickItem *view = m_document.item(QStringLiteral("mediaPlayerPlaylistView"));
    QVERIFY(view);
    QList<QQuickItem *> handles;
    // Walks down the item tree level by level. A handle is known by being a visible mouse area
    // that prevents stealing, so another such area in the list would upset the count below.
    QList<QQuickItem *> items{view};
    while (!items.isEmpty()) {
        QQuickItem *item = items.takeFirst();
        items.append(item->childItems());
        if (item->inherits("QQuickMouseArea") && item->property("preventStealing").toBool() && item->isVisible())
            handles.append(item);
    }
    // The order of child items needn't be the order on the screen, so the handles are sorted by
    // their height in the window.
    std::sort(handles.begin(), handles.end(), [](QQuickItem *a, QQuickItem *b) {
        return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
    });
    QVERIFY2(handles.size() == 3, qPrintable(QString::number(handles.size())));
    // The entries read alike: the second one moved to the end leaves the
    // list looking as it was, the first still the one playing.
    const QPoint from = m_document.centreOf(handles.at(1));
    // Six pixels below the last handle's centre, so that the drop falls in the lower half of the
    // last entry's handle.
    const QPoint to = m_document.centreOf(handles.last()) + QPoint(0, 6);
    QTest::mouseMove(window, from);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    // Moved in eight steps, as a hand would, rather than in one jump. Multiplying before dividing
    // makes the last step end exactly at `to`: over 56 pixels the steps are 7, 14 and so on to 56.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(window, from + (to - from) * step / 8);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
    // -1 stands for no drag going on. The index and the screen are checked after the drag has
    // ended.
    QTRY_COMPARE(eval(QStringLiteral("mediaPlayerPlaylistDrawer.dragFrom")).toInt(), -1);
    QCOMPARE(eval(QStringLiteral("player.playlistModel.currentIndex")).toInt(), 0);
    moveAway();
    // Leaves both grabs in the temporary folder if a check below fails. The guard runs as the
    // function returns, before cleanup() unloads the window, so the second grab still shows it.
    const auto saveGrabs = qScopeGuard([&] {
        if (QTest::currentTestFailed()) {
            before.save(QDir::temp().filePath(QStringLiteral("playlist-before.png")));
            screenGrab().save(QDir::temp().filePath(QStringLiteral("playlist-after.png")));
        }
    });
    // Nothing of the drag stays lit once the pointer has left the entry.
    QTRY_VERIFY(differingPixels(before, screenGrab()) < 16);
}

QTEST_MAIN(tst_WindowMenus)
#include "tst_windowmenus.moc"
