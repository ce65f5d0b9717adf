/*
 * Checks the screen shown while nothing is loaded, with and without recent files, and that a
 * folder joins the playlist the same way by dialog, drop or hand-over. The media are set up once
 * in a temporary folder that the tests share, while a second temporary directory holds the
 * settings. The settings file is removed before each row, so recent files do not pass from one
 * test to the next. Each test loads the document itself, because one of them has to write settings
 * before that; cleanup() unloads it and fails on warnings.
 */
#include "documentfixture.h"

#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

namespace {

// Strips the brackets from a one-element JSON array, which leaves the text quoted and escaped,
// ready to be placed in an expression.
QString jsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// Half a minute of sound titled `title`: long enough never to end within a
// test.
QString song(const QString &title)
{
    // The file name comes from the title, "Episode One" giving window-opening-episode-one.ogg, so
    // two titles must differ in more than case or in a space against a hyphen. The title is also
    // written as a tag, and it is the tag that the tests find in the playlist.
    return TestMedia::ensure(QStringLiteral("window-opening-%1.ogg").arg(title.toLower().replace(QLatin1Char(' '), QLatin1Char('-'))),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=330:duration=30"), QStringLiteral("-c:a"),
                              QStringLiteral("libvorbis"), QStringLiteral("-metadata"),
                              QStringLiteral("title=%1").arg(title)});
}

bool write(const QString &path, const QByteArray &content)
{
    // Creates the folders on the way, as QFile does not. An existing file is replaced.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool copy(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    // QFile::copy() refuses to overwrite, so a target that is already there counts as done; its
    // content is not compared.
    return QFile::exists(to) || QFile::copy(from, to);
}

bool amber(QRgb pixel)
{
    // Close to 255, 193, 7, with a margin for each channel. A green of 210 still passes, 17 off;
    // 225 is 32 off and does not.
    return qAbs(qRed(pixel) - 0xFF) < 24 && qAbs(qGreen(pixel) - 0xC1) < 24 && qBlue(pixel) < 48;
}

bool bright(QRgb pixel)
{
    // Light text passes, and so does the amber of the buttons, whose grey value is about 185.
    // Areas meant to hold no bright pixel must therefore leave the buttons out.
    return qGray(pixel) > 160;
}

// Takes any callable that accepts a QRgb and returns a truth value, such as amber() and bright().
template<typename Test>
int countPixels(const QImage &image, const QRect &area, Test test)
{
    int count = 0;
    // Pixels outside an image cannot be read, so the area is cut to it first. QRect's bottom and
    // right belong to the rectangle, hence <= in the loops; an area wholly outside leaves nothing
    // to run through and counts 0.
    const QRect clipped = area & image.rect();
    for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
        for (int x = clipped.left(); x <= clipped.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

} // namespace

// The start screen's ways in, and folders opened by every road the window
// has: in the real window with the real media item.
class tst_WindowOpening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void startScreenWithoutRecentFiles();
    void startScreenAboveTheToolBar();
    void startScreenOffersRecentFiles();
    void folderByEveryRoad_data();
    void folderByEveryRoad();
    void folderDialogFromTheTitleBarMenu();

private:
    QVariant eval(const QString &code) const { return m_document.evaluate(code); }
    // Holds the titles of the entries, not their paths; playingFile() is there to tell files
    // apart.
    QStringList playlist() const { return eval(QStringLiteral("player.playlist")).toStringList(); }
    QString playingFile() const
    {
        // The source may be a file URL; turned into a local path it can be compared with the paths
        // in the temporary folder. Other text is returned as it is.
        const QString text = eval(QStringLiteral("player.source")).toString();
        return text.startsWith(QLatin1String("file:")) ? QUrl(text).toLocalFile() : text;
    }
    void click(QQuickItem *item);
    QRect rectOf(QQuickItem *item) const
    {
        // Rounds outwards to whole pixels, so the rectangle covers the item completely.
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toAlignedRect();
    }
    QQuickItem *recentEntry(int index) const
    {
        // itemAtIndex() gives null for a row the view has not created, so the result has to be
        // checked before use.
        return qvariant_cast<QQuickItem *>(
            eval(QStringLiteral("mediaPlayerStartScreen.recentFilesView.itemAtIndex(%1)").arg(index)));
    }
    // Must name the file the player reads under this home: init() removes it and the recent files
    // are written to it.
    QString settingsFile() const { return m_home.filePath(QStringLiteral(".config/Orvella/orvellaplayer.ini")); }
    void saveGrab(const QImage &image, const QString &name) const
    {
        // Keeps the grabbed picture beside the test media, to be looked at after a run.
        image.save(QDir(TestMedia::dataDirectory()).filePath(name));
    }

    // Both directories stand before the document and so outlive it, as members are destroyed in
    // reverse order.
    QTemporaryDir m_home;
    QTemporaryDir m_folder;
    DocumentFixture m_document;
};

void tst_WindowOpening::initTestCase()
{
    QVERIFY(m_home.isValid() && m_folder.isValid());
    DocumentFixture::initializeMediaWindowTest(m_home.path());

    // A show: its episodes by names a plain sort puts out of order, and
    // beside them what a folder does not open (subtitles, a playlist of
    // its own that names another song, notes).
    const QString show = m_folder.filePath(QStringLiteral("Show"));
    QVERIFY(copy(song(QStringLiteral("Episode One")), show + QStringLiteral("/Episode 1.ogg")));
    QVERIFY(copy(song(QStringLiteral("Episode Two")), show + QStringLiteral("/Episode 2.ogg")));
    QVERIFY(copy(song(QStringLiteral("Episode Ten")), show + QStringLiteral("/Episode 10.ogg")));
    // Lies outside the show's folder and is reached from there only through all.m3u. Its title in
    // the playlist after opening the folder would mean that the playlist file was opened too.
    QVERIFY(copy(song(QStringLiteral("Elsewhere")), m_folder.filePath(QStringLiteral("Elsewhere.ogg"))));
    QVERIFY(write(show + QStringLiteral("/Episode 1.srt"), "1\n00:00:01,000 --> 00:00:02,000\nHello\n"));
    QVERIFY(write(show + QStringLiteral("/all.m3u"), "#EXTM3U\n../Elsewhere.ogg\n"));
    QVERIFY(write(show + QStringLiteral("/notes.txt"), "notes\n"));
    // A second "Episode 1.ogg" in another folder, for the recent files.
    QVERIFY(copy(song(QStringLiteral("Episode Two")), m_folder.filePath(QStringLiteral("Other/Episode 1.ogg"))));
}

void tst_WindowOpening::init()
{
    // Happens before a test loads the document, so that each starts without recent files unless it
    // writes some itself.
    QFile::remove(settingsFile());
    DocumentFixture::clearMessages();
}

void tst_WindowOpening::cleanup()
{
    // Comes before the warnings are read, to include those raised while unloading.
    m_document.unload();
    const QStringList warnings = DocumentFixture::documentWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

void tst_WindowOpening::click(QQuickItem *item)
{
    // On a null item QVERIFY records the failure but returns only from click(); the calling test
    // carries on from there.
    QVERIFY(item);
    const QPoint centre = m_document.centreOf(item);
    // The pointer moves to the place first, so the item is hovered before it is pressed.
    QTest::mouseMove(m_document.window(), centre);
    QTest::mouseClick(m_document.window(), Qt::LeftButton, Qt::NoModifier, centre);
}

// No recent files: the screen as it always was, the logo and the buttons
// centred, with the other ways in below.
void tst_WindowOpening::startScreenWithoutRecentFiles()
{
    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY(m_document.controlsReady());
    QCOMPARE(eval(QStringLiteral("mediaPlayerStartScreen.showsRecentFiles")).toBool(), false);
    QQuickItem *drop = m_document.item(QStringLiteral("mediaPlayerDropAreaButton"));
    QVERIFY(drop);
    // With a window 1024 wide and a button 320 wide this is 352, the left edge of the area
    // searched for amber below.
    QCOMPARE(rectOf(drop).left(), (m_document.window()->width() - rectOf(drop).width()) / 2);

    // Gives the window time to finish drawing before it is grabbed.
    QTest::qWait(500);
    const QImage image = m_document.window()->grabWindow();
    saveGrab(image, QStringLiteral("start-screen-empty.png"));
    // The open button, amber under the drop button, centred; nothing to the
    // right of them.
    QVERIFY(countPixels(image, QRect(352, 420, 320, 40), amber) > 320 * 30);
    // This is where the list of recent files would stand, beside the buttons.
    QCOMPARE(countPixels(image, QRect(700, 150, 300, 320), bright), 0);

    // "Open location..." asks for the address, as Ctrl+L does.
    click(m_document.item(QStringLiteral("mediaPlayerStartScreen.openLocationButton")));
    QTRY_VERIFY(eval(QStringLiteral("mediaPlayerOpenLocationDialog.opened")).toBool());
    eval(QStringLiteral("mediaPlayerOpenLocationDialog.close()"));
    // Waits until the dialog is gone, as it could otherwise take the next click.
    QTRY_VERIFY(!eval(QStringLiteral("mediaPlayerOpenLocationDialog.visible")).toBool());
    // "Open folder..." asks for a folder.
    click(m_document.item(QStringLiteral("mediaPlayerStartScreen.openFolderButton")));
    QTRY_VERIFY(eval(QStringLiteral("folderFinder.visible")).toBool());
    // The dialog must be set to choose folders, not files.
    QCOMPARE(eval(QStringLiteral("folderFinder.selectFolder")).toBool(), true);
    eval(QStringLiteral("folderFinder.close()"));
    QTRY_VERIFY(!eval(QStringLiteral("folderFinder.visible")).toBool());
}

// At the smallest window the start screen's buttons stay above the tool
// bar, which shows while nothing is loaded.
void tst_WindowOpening::startScreenAboveTheToolBar()
{
    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY(m_document.controlsReady());
    m_document.window()->resize(750, 500);
    // The window system may apply the new size later, so the positions are read only after it has
    // arrived.
    QTRY_COMPARE(m_document.window()->height(), 500);
    QQuickItem *toolBar = m_document.item(QStringLiteral("mediaPlayerToolBar"));
    QQuickItem *folder = m_document.item(QStringLiteral("mediaPlayerStartScreen.openFolderButton"));
    QQuickItem *drop = m_document.item(QStringLiteral("mediaPlayerDropAreaButton"));
    QVERIFY(toolBar && folder && drop);
    // The layout follows the new size with a delay, so the comparison is repeated until it holds
    // or the wait runs out.
    QTRY_VERIFY2(rectOf(folder).bottom() < rectOf(toolBar).top(),
                 qPrintable(QStringLiteral("%1 under %2").arg(rectOf(folder).bottom()).arg(rectOf(toolBar).top())));
    // The buttons must not make room at the bottom by moving out at the top.
    QVERIFY(rectOf(drop).top() > 0);
}

// With nothing loaded the start screen offers the recent files, newest
// first, each with its folder; a missing one cannot be chosen; a click
// plays.
void tst_WindowOpening::startScreenOffersRecentFiles()
{
    // All three share one file name, so only the folder shown with each tells them apart. The
    // third is never created.
    const QString first = m_folder.filePath(QStringLiteral("Show/Episode 1.ogg"));
    const QString second = m_folder.filePath(QStringLiteral("Other/Episode 1.ogg"));
    const QString missing = m_folder.filePath(QStringLiteral("Gone/Episode 1.ogg"));
    {
        // The block ends the life of the QSettings object, whose destructor writes the file; the
        // document loaded afterwards finds the list there.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("Player/recentFiles"),
                          QString::fromUtf8(QJsonDocument(QJsonArray{first, missing, second,
                                                                     QStringLiteral("https://example.com/live/index.m3u8")})
                                                .toJson(QJsonDocument::Compact)));
    }
    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY(m_document.controlsReady());
    // The missing file counts too: it is listed, though it cannot be chosen.
    QTRY_COMPARE(eval(QStringLiteral("mediaPlayerStartScreen.recentFilesView.count")).toInt(), 4);
    QVERIFY(eval(QStringLiteral("mediaPlayerStartScreen.visible")).toBool());

    struct Shown
    {
        QString name;
        QString folder;
        bool enabled;
    };
    // The order is that of the stored list. For an address, its last part stands as the name and
    // its host in the folder's place.
    const QList<Shown> expected{{QStringLiteral("Episode 1.ogg"), m_folder.filePath(QStringLiteral("Show")), true},
                                {QStringLiteral("Episode 1.ogg"), m_folder.filePath(QStringLiteral("Gone")), false},
                                {QStringLiteral("Episode 1.ogg"), m_folder.filePath(QStringLiteral("Other")), true},
                                {QStringLiteral("index.m3u8"), QStringLiteral("example.com"), true}};
    for (int index = 0; index < expected.size(); ++index) {
        QQuickItem *entry = recentEntry(index);
        QVERIFY(entry);
        // The first child of the row's content is the name, the second the folder; a change of
        // their order in the row breaks this.
        const QString labels = QStringLiteral("mediaPlayerStartScreen.recentFilesView.itemAtIndex(%1).contentItem.children[%2].text");
        QCOMPARE(eval(labels.arg(index).arg(0)).toString(), expected.at(index).name);
        QCOMPARE(eval(labels.arg(index).arg(1)).toString(), expected.at(index).folder);
        // The missing file is found missing off the GUI thread, a moment later.
        QTRY_COMPARE(entry->isEnabled(), expected.at(index).enabled);
    }

    // The grabbed window: the buttons moved left, the list beside them.
    QQuickItem *drop = m_document.item(QStringLiteral("mediaPlayerDropAreaButton"));
    QQuickItem *list = m_document.item(QStringLiteral("mediaPlayerStartScreen.recentFilesView"));
    QVERIFY(drop && list);
    // Clearly left of the middle, by more than 100 pixels, so a small shift does not pass for the
    // layout with a list.
    QVERIFY(rectOf(drop).center().x() < m_document.window()->width() / 2 - 100);
    QVERIFY(rectOf(list).left() > rectOf(drop).right());
    QTest::qWait(500);
    const QImage image = m_document.window()->grabWindow();
    saveGrab(image, QStringLiteral("start-screen-recent.png"));
    const QRect firstRow = rectOf(recentEntry(0));
    const QRect missingRow = rectOf(recentEntry(1));
    QVERIFY(countPixels(image, firstRow, bright) > 100);
    // The missing one is drawn dimmed: no bright text at all.
    QCOMPARE(countPixels(image, missingRow, bright), 0);
    // The area holds 320 * 40 = 12800 pixels and more than 9600 must be amber, which leaves a
    // quarter for the label and what else is drawn on the button.
    QVERIFY(countPixels(image, QRect(rectOf(drop).left(), rectOf(drop).bottom() + 20, 320, 40), amber) > 320 * 30);

    // A click on the missing one does nothing; on the third, it plays.
    click(recentEntry(1));
    // A click without effect gives nothing to wait for, so some time passes before the playlist is
    // found still empty.
    QTest::qWait(500);
    QCOMPARE(eval(QStringLiteral("player.playlist.length")).toInt(), 0);
    click(recentEntry(2));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    // The name would fit the first entry as well; the full path shows that the third one was
    // chosen.
    QCOMPARE(playingFile(), second);
    QTRY_VERIFY(!eval(QStringLiteral("mediaPlayerStartScreen.visible")).toBool());
}

void tst_WindowOpening::folderByEveryRoad_data()
{
    QTest::addColumn<QString>("road");
    // When true, another song plays first, and the folder has to join behind it and take over
    // playback.
    QTest::addColumn<bool>("playingBefore");

    QTest::newRow("folder dialog") << QStringLiteral("folder dialog") << false;
    QTest::newRow("drop") << QStringLiteral("drop") << false;
    QTest::newRow("drop among files") << QStringLiteral("drop among files") << false;
    QTest::newRow("hand-over") << QStringLiteral("hand-over") << false;
    QTest::newRow("hand-over while something plays") << QStringLiteral("hand-over") << true;
    QTest::newRow("folder dialog while something plays") << QStringLiteral("folder dialog") << true;
}

// The folder joins as its media files in natural order, the first of them
// plays; its subtitles, its playlist and its notes stay out.
void tst_WindowOpening::folderByEveryRoad()
{
    QFETCH(QString, road);
    QFETCH(bool, playingBefore);

    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY(m_document.controlsReady());
    eval(QStringLiteral("player.muted = true"));
    const QString elsewhere = m_folder.filePath(QStringLiteral("Elsewhere.ogg"));
    QStringList before;
    if (playingBefore) {
        // Passed as a URL text inside a JavaScript array, the same form the hand-over of the
        // folder uses below.
        eval(QStringLiteral("root.openMedia([%1])").arg(jsString(QUrl::fromLocalFile(elsewhere).toString())));
        QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(playlist(), QStringList{QStringLiteral("Elsewhere")}, 20000);
        // Stays empty when nothing played before, so the same comparisons serve both cases.
        before = playlist();
    }

    const QString folder = QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("Show"))).toString();
    // Acts as if the dialog had returned the folder; the dialog itself is not opened here.
    if (road == QLatin1String("folder dialog"))
        eval(QStringLiteral("mediaPlayerFileDialogs.folderChosen(%1)").arg(jsString(folder)));
    else if (road == QLatin1String("drop"))
        QVERIFY(m_document.drop({QUrl(folder)}));
    else if (road == QLatin1String("drop among files"))
        QVERIFY(m_document.drop({QUrl::fromLocalFile(elsewhere), QUrl(folder), QUrl::fromLocalFile(elsewhere)}));
    else
        eval(QStringLiteral("root.openMedia([%1])").arg(jsString(folder)));  // what a second start hands over

    // Natural order puts 2 before 10. Among files, the same song is dropped before and after the
    // folder, which shows that the folder unfolds in its place and that a repeated file is kept.
    QStringList titles{QStringLiteral("Episode One"), QStringLiteral("Episode Two"), QStringLiteral("Episode Ten")};
    if (road == QLatin1String("drop among files"))
        titles = QStringList{QStringLiteral("Elsewhere")} + titles + QStringList{QStringLiteral("Elsewhere")};
    QTRY_COMPARE_WITH_TIMEOUT(playlist(), before + titles, 20000);
    // The first that joined plays.
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool()
                                 && eval(QStringLiteral("player.playlistModel.currentIndex")).toInt() == before.size(),
                             20000);
    // The current index equals the number of entries there were before: 0 without an earlier song,
    // 1 with one. The path then confirms which file that is.
    QCOMPARE(playingFile(), road == QLatin1String("drop among files")
                                ? elsewhere
                                : m_folder.filePath(QStringLiteral("Show/Episode 1.ogg")));
    // Nothing more comes, and nothing was reported unplayable.
    QTest::qWait(500);
    // The list was right a moment ago; the second look finds entries that would join late, such as
    // the song named in all.m3u.
    QCOMPARE(playlist(), before + titles);
    QVERIFY(!eval(QStringLiteral("mediaPlayerPlaybackNotice.visible")).toBool());
}

// While media plays, the title bar's menu opens the folder dialog.
void tst_WindowOpening::folderDialogFromTheTitleBarMenu()
{
    QVERIFY(m_document.loadShown(true));
    QTRY_VERIFY(m_document.controlsReady());
    eval(QStringLiteral("player.muted = true"));
    eval(QStringLiteral("root.openMedia([%1])")
             .arg(jsString(QUrl::fromLocalFile(m_folder.filePath(QStringLiteral("Elsewhere.ogg"))).toString())));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    // The pointer moves: the bars come in.
    QTest::mouseMove(m_document.window(), QPoint(500, 300));
    // A second position makes sure that there is a movement and not only a pointer appearing.
    QTest::mouseMove(m_document.window(), QPoint(510, 310));
    // The title bar slides in, so its button is looked for only after the bar has reached 0;
    // before that, the click would go to a place the button is just leaving.
    QTRY_VERIFY(eval(QStringLiteral("_m.keepTitleBarVisible && mediaPlayerTitleBar.y === 0")).toBool());

    click(m_document.buttonWithIcon(QStringLiteral("more_vert")));
    QTRY_VERIFY(eval(QStringLiteral("mediaPlayerTitleBarContextMenu.opened")).toBool());
    QObject *menu = m_document.object(QStringLiteral("mediaPlayerTitleBarContextMenu"));
    // The entry is found by its text, so a change of the wording has to be made here as well.
    click(DocumentFixture::menuEntry(menu, QStringLiteral("Open folder...")));
    QTRY_VERIFY(eval(QStringLiteral("folderFinder.visible")).toBool());
    // Closed again and waited for, so the document is not unloaded with the dialog open.
    eval(QStringLiteral("folderFinder.close()"));
    QTRY_VERIFY(!eval(QStringLiteral("folderFinder.visible")).toBool());
}

// The moc include below belongs to the class with Q_OBJECT declared in this source file.
QTEST_MAIN(tst_WindowOpening)
#include "tst_windowopening.moc"
