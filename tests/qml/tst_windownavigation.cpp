/*
 * Plays generated clips in a real window and checks chapters, the A-B loop and frame stepping,
 * reading the state back through expressions evaluated in the loaded QML document. Around each
 * data row a fresh document is loaded and unloaded again, and warnings it leaves behind fail the
 * row. The tests start with play(), which returns once the clip runs and can be sought; pauseAt()
 * then gives an exact position where one is needed. sliderPoint() turns a time into a window
 * position, shared by the checks of marks and span and by the pointer moves, and it needs a known
 * duration, hence a playing clip first.
 */
#include "documentfixture.h"
#include "testmedia.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QtTest>

namespace {

// Lets JSON do the quoting: the text goes into a one-element array, and cutting off the two
// brackets leaves a JavaScript string literal. A text a"b becomes ["a\"b"] and then "a\"b", so
// quotes and backslashes in a path cannot end the literal early.
QString jsString(const QString &text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact)).mid(1).chopped(1);
}

// 20 s of video without chapters, a key frame a second.
QString plainClip()
{
    // The second between key frames comes from -g 25 at 25 pictures a second; a change of the rate
    // alone would change that spacing. The tests seek and loop as far as about 13 s, so the
    // duration cannot shrink much.
    return TestMedia::ensure(QStringLiteral("window-plain-20s.mp4"),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("testsrc=size=320x240:rate=25:duration=20"), QStringLiteral("-c:v"),
                              QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("25"),
                              QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-preset"),
                              QStringLiteral("ultrafast")});
}

// Each part is an integer division, so milliseconds are cut off and not rounded: 3725900 ms gives
// 01:02:05.
QString clock(qint64 ms)
{
    return QStringLiteral("%1:%2:%3")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// Chapters, the A-B loop and frame steps in the real window with the real
// media item: its menus, keys, seek bar and notices.
class tst_WindowNavigation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds these three by their names: the first runs once before the tests, the other
    // two around each data row.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name without the ending,
    // which then runs once for each row.
    void chaptersMenu_data();
    void chaptersMenu();
    void chapterKeys_data();
    void chapterKeys();
    void seekBarChapters_data();
    void seekBarChapters();
    void abLoop_data();
    void abLoop();
    void abLoopMarkedWhilePlaying_data();
    void abLoopMarkedWhilePlaying();
    void frameStepKeys();

private:
    // The callers convert the result at once, and an invalid QVariant converts to 0, false or an
    // empty string without an error.
    QVariant eval(const QString &code) const { return m_document.evaluate(code); }
    // In milliseconds, like the other positions here.
    qint64 time() const { return eval(QStringLiteral("player.time")).toLongLong(); }
    // Where chapter `index` of the current entry starts.
    qint64 chapterStart(int index) const
    {
        // Asks the player's model and not TestMedia, so the positions compared are the ones the
        // player itself read from the container.
        return eval(QStringLiteral("player.chapters.model.data(player.chapters.model.index(%1, 0), "
                                   "ChapterModel.TimeRole)")
                        .arg(index))
            .toLongLong();
    }
    // True once the clip runs and can be sought, false when that takes longer than 20 s.
    bool play(const QString &path);
    // Pauses and shows `time`, as a seek while paused does.
    bool pauseAt(qint64 time);
    // Where the slider's handle stands for `time`, in the window.
    QPointF sliderPoint(qint64 time) const;
    // The picture index told by the index-coded clip as the window shows
    // it, fitted to the window's height; -1 where it cannot be read.
    int shownIndex() const;

    // Stands before the document because members are destroyed in reverse order: the directory is
    // deleted only after the document is gone.
    QTemporaryDir m_home;
    DocumentFixture m_document;
};

void tst_WindowNavigation::initTestCase()
{
    QVERIFY(m_home.isValid());
    DocumentFixture::initializeMediaWindowTest(m_home.path());
    // Both containers and the other two clips are asked for before the tests. When one cannot be
    // had, initTestCase() fails and Qt Test runs no test, instead of each failing later in play().
    QVERIFY(!TestMedia::chapterClip(QStringLiteral("mkv")).isEmpty());
    QVERIFY(!TestMedia::chapterClip(QStringLiteral("mp4")).isEmpty());
    QVERIFY(!TestMedia::indexCodedClip().isEmpty());
    QVERIFY(!plainClip().isEmpty());
}

void tst_WindowNavigation::init()
{
    // Comes before loading, so that the warnings cleanup() looks at belong to this row, those
    // raised while loading included.
    DocumentFixture::clearMessages();
    QVERIFY(m_document.loadShown(true));
    // The tests press keys and measure items right away, which needs the controls in place.
    QTRY_VERIFY_WITH_TIMEOUT(m_document.controlsReady(), 20000);
}

void tst_WindowNavigation::cleanup()
{
    // Unloads before the warnings are read, so that those raised while the document is torn down
    // count as well.
    m_document.unload();
    const QStringList warnings = DocumentFixture::documentWarnings();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

bool tst_WindowNavigation::play(const QString &path)
{
    // Sets the mode with every call, so no test depends on the one a document starts with. The
    // path goes through jsString() because it becomes part of an expression.
    eval(QStringLiteral("player.muted = true; player.playbackMode = MediaPlayer.Sequential; player.play(%1)")
             .arg(jsString(path)));
    return QTest::qWaitFor(
        [this] {
            // Playing alone would not do: pauseAt() needs a seekable clip, sliderPoint() divides
            // by the duration, and a time past 200 ms shows that the clock really runs.
            return eval(QStringLiteral("player.playing && player.seekable && player.duration > 0")).toBool()
                && time() > 200;
        },
        20000);
}

bool tst_WindowNavigation::pauseAt(qint64 position)
{
    // Waits for the pause before seeking, since a running clock would leave the wanted position
    // again before it could be compared.
    eval(QStringLiteral("player.pause()"));
    if (!QTest::qWaitFor([this] { return !eval(QStringLiteral("player.playing")).toBool(); }, 20000))
        return false;
    eval(QStringLiteral("player.time = %1").arg(position));
    // Asks for the exact millisecond. The loop test relies on this when it expects a start of
    // exactly 2000 after marking there.
    return QTest::qWaitFor([&] { return time() == position; }, 20000);
}

QPointF tst_WindowNavigation::sliderPoint(qint64 position) const
{
    // The handle's centre does not travel the slider's whole width: it starts half a handle in
    // from the left padding and covers the available width less one handle. With a padding of 10,
    // an available width of 420 and a handle of 20, 5 s of 20 s stand at 10 + 10 + 0.25 * 400 =
    // 120.
    QQuickItem *slider = m_document.item(QStringLiteral("mediaPlayerSeekSlider"));
    const qreal handle = eval(QStringLiteral("mediaPlayerSeekSlider.handle.width")).toReal();
    const qreal duration = eval(QStringLiteral("player.duration")).toReal();
    // The duration is a qreal, which keeps position / duration from being an integer division that
    // would give 0 for nearly all positions.
    const qreal x = slider->property("leftPadding").toReal() + handle / 2
        + position / duration * (slider->property("availableWidth").toReal() - handle);
    // Scene coordinates are the window's own, so the result fits both mouse events and positions
    // of other items mapped to the scene.
    return slider->mapToScene(QPointF(x, slider->height() / 2));
}

int tst_WindowNavigation::shownIndex() const
{
    // Reads the index as eight bits from eight equal columns of the picture, the lowest bit on the
    // left, each sampled once at half the height. Bright columns 0 and 2 alone give 1 + 4 = 5.
    const QImage grab = m_document.window()->grabWindow();
    // The 4:3 picture fills the window's height, centred.
    const qreal width = grab.height() * 4.0 / 3.0;
    // Half of what the picture leaves free in the width; the samples count from this edge and not
    // from the window's.
    const qreal left = (grab.width() - width) / 2;
    int index = 0;
    for (int bit = 0; bit < 8; ++bit) {
        // (2 * bit + 1) / 16 of the width is the middle of a column, as far from its neighbours as
        // possible. In a picture 640 wide the columns are 80 wide and sampled at 40, 120, 200 and
        // so on.
        const int grey = qGray(grab.pixel(int(left + (2 * bit + 1) * width / 16), grab.height() / 2));
        // Above 200 is a one, 50 and below a zero. A grey in between is no clear bit, so the whole
        // reading is given up instead of returning a wrong index.
        if (grey > 200)
            index |= 1 << bit;
        else if (grey > 50)
            return -1;
    }
    return index;
}

void tst_WindowNavigation::chaptersMenu_data()
{
    // chapterKeys_data() calls this function too, so a column or row added here reaches both
    // tests.
    QTest::addColumn<QString>("container");
    QTest::newRow("Matroska") << QStringLiteral("mkv");
    QTest::newRow("MP4") << QStringLiteral("mp4");
}

void tst_WindowNavigation::chaptersMenu()
{
    QFETCH(QString, container);
    QVERIFY(play(TestMedia::chapterClip(container)));
    // The clip may play before its chapters are listed, so the count is waited for and not read
    // once.
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.chapters.model.count")).toInt(), 3, 20000);

    // Each chapter by its name and start, the one playing checked.
    QObject *menu = m_document.object(QStringLiteral("mediaPlayerChaptersMenu"));
    QVERIFY(menu);
    // Reads the menu anew at each call, which lets the comparisons below retry until the menu has
    // followed the player.
    const auto entries = [menu] {
        QStringList texts;
        for (int index = 0; index < menu->property("count").toInt(); ++index) {
            QQuickItem *entry = nullptr;
            // The menu is known here only as a QObject, so its itemAt() is called by name and the
            // entry comes back through the return argument.
            QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
            // The icon tells which entry is checked. Put in front of the text as "* ", it lets one
            // list comparison cover names, order and the check mark, and also that no second entry
            // is checked.
            const bool checked = DocumentFixture::evaluate(entry, QStringLiteral("icon.name")).toString()
                == QLatin1String("radio_button_checked");
            texts.append((checked ? QStringLiteral("* ") : QString()) + entry->property("text").toString());
        }
        return texts;
    };
    // Built from TestMedia's own names and starts, apart from what the player reports; a first
    // chapter at 0 ends in 00:00:00.
    QStringList expected;
    for (int index = 0; index < 3; ++index)
        expected.append(QStringLiteral("%1  \u00b7  %2")
                            .arg(TestMedia::chapterNames().at(index), clock(TestMedia::chapterStarts().at(index))));
    QStringList checkedFirst = expected;
    checkedFirst[0].prepend(QStringLiteral("* "));
    QTRY_COMPARE_WITH_TIMEOUT(entries(), checkedFirst, 20000);

    // Chosen in the menu, the last one plays, checked.
    QVERIFY(m_document.chooseInSettingsMenu({QStringLiteral("Chapters"), expected.at(2)}));
    const qint64 last = chapterStart(2);
    // Playback goes on after the jump, so the time is checked against a second from the chapter's
    // start and not for equality.
    QTRY_VERIFY_WITH_TIMEOUT(time() >= last && time() < last + 1000, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.chapters.current")).toInt(), 2, 20000);
    // Starts again from the list without marks, so a check left on the first entry would fail the
    // comparison.
    QStringList checkedLast = expected;
    checkedLast[2].prepend(QStringLiteral("* "));
    QTRY_COMPARE_WITH_TIMEOUT(entries(), checkedLast, 20000);
}

void tst_WindowNavigation::chapterKeys_data()
{
    chaptersMenu_data();
}

void tst_WindowNavigation::chapterKeys()
{
    QFETCH(QString, container);
    QVERIFY(play(TestMedia::chapterClip(container)));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.chapters.model.count")).toInt(), 3, 20000);
    // Half a second in, the position is still well inside the first chapter, which the next
    // comparison confirms.
    QTRY_VERIFY_WITH_TIMEOUT(time() > 500, 20000);
    QCOMPARE(eval(QStringLiteral("player.chapters.current")).toInt(), 0);
    // Where each starts, as the item reads the media.
    const qint64 second = chapterStart(1);
    const qint64 third = chapterStart(2);
    QWindow *window = m_document.window();
    // Gives a whole second from the start because the clip keeps playing. It returns at once when
    // the time already lies there.
    const auto landsIn = [this](qint64 start) {
        return QTest::qWaitFor([&] { return time() >= start && time() < start + 1000; }, 20000);
    };

    // Page Down from the first chapter: within a second of the second's start.
    QTest::keyClick(window, Qt::Key_PageDown);
    QVERIFY2(landsIn(second), qPrintable(QString::number(time())));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.chapters.current")).toInt(), 1, 20000);
    // Page Up early in a chapter: the one before.
    QTest::keyClick(window, Qt::Key_PageUp);
    // The key comes right after landing in the second chapter, so early in it, and leads to the
    // first one, which starts at 0.
    QVERIFY2(landsIn(0), qPrintable(QString::number(time())));
    // Back to the second chapter, to try the same key from further in.
    QTest::keyClick(window, Qt::Key_PageDown);
    QVERIFY2(landsIn(second), qPrintable(QString::number(time())));
    // Page Up later in it: its own start again.
    eval(QStringLiteral("player.time = %1").arg(second + 3500));
    // Allows the seek to end up to 300 ms early. With a second chapter from 4000 to 8000 the seek
    // goes to 7500 and 7200 is enough, still the same chapter but no longer early in it.
    QTRY_VERIFY_WITH_TIMEOUT(time() >= second + 3200, 20000);
    QTest::keyClick(window, Qt::Key_PageUp);
    QVERIFY2(landsIn(second), qPrintable(QString::number(time())));
    // Past the last chapter there is nowhere to go.
    QTest::keyClick(window, Qt::Key_PageDown);
    QVERIFY2(landsIn(third), qPrintable(QString::number(time())));
    QTest::keyClick(window, Qt::Key_PageDown);
    // Nothing is expected to change, so there is no condition to wait for; a fixed time gives a
    // wrong jump the chance to show.
    QTest::qWait(500);
    QVERIFY2(time() >= third, qPrintable(QString::number(time())));
    QCOMPARE(eval(QStringLiteral("player.chapters.current")).toInt(), 2);
}

void tst_WindowNavigation::seekBarChapters_data()
{
    QTest::addColumn<QString>("media");
    // The chapters' names, none for media without chapters.
    QTest::addColumn<QStringList>("names");

    QTest::newRow("Matroska") << TestMedia::chapterClip(QStringLiteral("mkv")) << TestMedia::chapterNames();
    QTest::newRow("MP4") << TestMedia::chapterClip(QStringLiteral("mp4")) << TestMedia::chapterNames();
    // The empty list turns the checks round: no marks, no menu entry and no name in the preview.
    QTest::newRow("without chapters") << plainClip() << QStringList();
}

void tst_WindowNavigation::seekBarChapters()
{
    QFETCH(QString, media);
    QFETCH(QStringList, names);

    QVERIFY(play(media));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.chapters.model.count")).toInt(), names.size(), 20000);
    // The chapters come with the media's first moments, or not at all.
    QTest::qWait(500);
    // A count of 0 is met at once by the wait above, so for the clip without chapters only this
    // second reading says something.
    QCOMPARE(eval(QStringLiteral("player.chapters.model.count")).toInt(), names.size());
    QVERIFY(pauseAt(1000));

    // A mark where each chapter but the first starts, along the handle's travel.
    QQuickItem *marks = m_document.item(QStringLiteral("mediaPlayerSeekBarMarks"));
    QVERIFY(marks);
    // Takes the marks by object name and leaves out hidden ones, as the parent may hold other
    // children, such as the loop's span.
    QList<qreal> seen;
    for (QQuickItem *child : marks->childItems()) {
        if (child->objectName() == QLatin1String("chapterMark") && child->isVisible())
            seen.append(child->mapToScene(QPointF(child->width() / 2, 0)).x());
    }
    // The order of child items need not be that of the chapters; sorted from left to right they
    // can be matched by index.
    std::sort(seen.begin(), seen.end());
    // Three chapters make two marks. Without chapters the subtraction gives -1, which qMax() lifts
    // to 0.
    QCOMPARE(seen.size(), qMax(0, names.size() - 1));
    for (int index = 1; index < names.size(); ++index) {
        const qint64 start = chapterStart(index);
        const qreal expected = sliderPoint(start).x();
        // The first chapter has no mark, so chapter 1 belongs to seen[0] and chapter 2 to seen[1].
        QVERIFY2(qAbs(seen.at(index - 1) - expected) <= 1.5,
                 qPrintable(QStringLiteral("mark %1 at %2 for %3").arg(index).arg(seen.at(index - 1)).arg(expected)));
    }

    // The settings menu offers the chapters only where there are some.
    QCOMPARE(eval(QStringLiteral("mediaPlayerChaptersMenu.enabled")).toBool(), !names.isEmpty());
    // An empty path chooses nothing and leaves the menu open for the checks that follow.
    QVERIFY(m_document.chooseInSettingsMenu({}));
    QObject *settingsMenu = m_document.object(QStringLiteral("mediaPlayerSettingsContextMenu"));
    QTRY_VERIFY_WITH_TIMEOUT(settingsMenu->property("opened").toBool(), 20000);
    QQuickItem *chaptersEntry = DocumentFixture::menuEntry(settingsMenu, QStringLiteral("Chapters"));
    QVERIFY(chaptersEntry);
    // Compares both ways: with chapters the entry must be visible and take up room, without them
    // one of the two must fail.
    QCOMPARE(chaptersEntry->isVisible() && chaptersEntry->height() > 0, !names.isEmpty());
    // With every entry shown, it still fits above its button.
    const qreal menuTop = eval(QStringLiteral("mediaPlayerSettingsContextMenu.contentItem.mapToItem(null, 0, 0).y"
                                              " - mediaPlayerSettingsContextMenu.topPadding"))
                              .toReal();
    // The content begins topPadding below the popup's edge, so menuTop is the edge itself and the
    // popup's full height leads to its bottom.
    const qreal menuBottom = menuTop + settingsMenu->property("height").toReal();
    const qreal buttonTop =
        m_document.item(QStringLiteral("mediaPlayerSettingsButton"))->mapToScene(QPointF()).y();
    // The bottom edge lies 4 pixels below the button's top, give or take one: with the button at
    // 560, from 563 to 565. A negative top would mean that the menu runs out of the window.
    QVERIFY2(menuTop >= 0 && qAbs(menuBottom - (buttonTop + 4)) <= 1,
             qPrintable(QStringLiteral("%1 to %2, the button at %3").arg(menuTop).arg(menuBottom).arg(buttonTop)));
    eval(QStringLiteral("mediaPlayerSettingsContextMenu.close()"));
    // Waits until the menu is gone, as an open popup could take the pointer moves meant for the
    // slider.
    QTRY_VERIFY_WITH_TIMEOUT(!settingsMenu->property("visible").toBool(), 20000);

    // The preview names the chapter under the pointer above its time.
    QQuickItem *preview = m_document.item(QStringLiteral("mediaPlayerSeekBarPreview"));
    QQuickItem *chapterName = preview->findChild<QQuickItem *>(QStringLiteral("chapterName"));
    QQuickItem *timeLabel = preview->findChild<QQuickItem *>(QStringLiteral("time"));
    QVERIFY(chapterName && timeLabel);
    QWindow *window = m_document.window();
    for (int index = 0; index < 3; ++index) {
        // In the middle of each chapter of the clip with chapters.
        const qint64 hovered = 2000 + 4000 * index;
        // Leaves the slider first, so each round enters it anew; the extra pixel afterwards makes
        // a movement on the slider itself.
        QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 3));
        QTest::mouseMove(window, sliderPoint(hovered).toPoint());
        QTest::mouseMove(window, sliderPoint(hovered).toPoint() + QPoint(1, 0));
        QTRY_VERIFY_WITH_TIMEOUT(timeLabel->isVisible(), 20000);
        if (names.isEmpty()) {
            QVERIFY(!chapterName->isVisible());
            continue;
        }
        QTRY_COMPARE_WITH_TIMEOUT(chapterName->property("text").toString(), names.at(index), 20000);
        QVERIFY(chapterName->isVisible());
        // The name's lower edge may touch the time's upper edge but not reach below it.
        QVERIFY(chapterName->mapToScene(QPointF(0, chapterName->height())).y()
                <= timeLabel->mapToScene(QPointF()).y());
    }
}

void tst_WindowNavigation::abLoop_data()
{
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("key") << false;
    QTest::newRow("menu") << true;
}

void tst_WindowNavigation::abLoop()
{
    QFETCH(bool, byMenu);

    // By menu the entry must carry the expected text at each step. By key the text is ignored: the
    // same key sets the start, then the end, then clears the loop.
    const auto mark = [&](const QString &entry) {
        if (byMenu)
            return m_document.chooseInSettingsMenu({entry});
        QTest::keyClick(m_document.window(), Qt::Key_L);
        return true;
    };
    // A hidden notice reads as empty, so an old text left in it cannot pass for a shown one.
    const auto noticeText = [this] {
        return eval(QStringLiteral("mediaPlayerLoopNotice.visible ? mediaPlayerLoopNotice.text : ''")).toString();
    };
    QQuickItem *span = m_document.item(QStringLiteral("mediaPlayerSeekBarMarks"))
                           ->findChild<QQuickItem *>(QStringLiteral("loopSpan"));
    QVERIFY(span);

    QVERIFY(play(plainClip()));
    // A at 2 s, B at 4 s.
    QVERIFY(pauseAt(2000));
    QVERIFY(mark(QStringLiteral("Set loop start")));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.playback.loop.start")).toLongLong(), qint64(2000), 20000);
    // -1 stands for a point that is not set. With a start alone there is no span to draw either.
    QCOMPARE(eval(QStringLiteral("player.playback.loop.end")).toLongLong(), qint64(-1));
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), QStringLiteral("Loop start: 00:00:02"), 20000);
    QVERIFY(!span->isVisible());
    QVERIFY(pauseAt(4000));
    QVERIFY(mark(QStringLiteral("Set loop end")));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.playback.loop.end")).toLongLong(), qint64(4000), 20000);
    QCOMPARE(eval(QStringLiteral("player.playback.loop.start")).toLongLong(), qint64(2000));

    // The notice names the span, the seek bar draws it.
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), QStringLiteral("A-B loop: 00:00:02 to 00:00:04"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(span->isVisible(), 20000);
    const qreal spanLeft = span->mapToScene(QPointF()).x();
    const qreal spanRight = span->mapToScene(QPointF(span->width(), 0)).x();
    QVERIFY2(qAbs(spanLeft - sliderPoint(2000).x()) <= 1 && qAbs(spanRight - sliderPoint(4000).x()) <= 1,
             qPrintable(QStringLiteral("%1 to %2 for %3 to %4")
                            .arg(spanLeft)
                            .arg(spanRight)
                            .arg(sliderPoint(2000).x())
                            .arg(sliderPoint(4000).x())));
    // Counts on the entry's place in the settings menu: an entry added or removed before it shifts
    // the index 4.
    QCOMPARE(eval(QStringLiteral("mediaPlayerSettingsContextMenu.itemAt(4).text")).toString(),
             QStringLiteral("Clear A-B loop"));

    // From its start, playback stays between 2 and 4.5 s, going back each
    // time it reaches the end: three times at least, however slowly a busy
    // machine plays.
    QVERIFY(pauseAt(2000));
    eval(QStringLiteral("player.play()"));
    QTRY_VERIFY_WITH_TIMEOUT(eval(QStringLiteral("player.playing")).toBool(), 20000);
    // Start values that the first reading replaces in both directions; previous at -1 keeps that
    // reading from counting as a return.
    qint64 lowest = std::numeric_limits<qint64>::max(), highest = -1, previous = -1;
    int returns = 0;
    QElapsedTimer timer;
    timer.start();
    while (returns < 3 && timer.elapsed() < 60000) {
        QTest::qWait(10);
        const qint64 now = time();
        lowest = qMin(lowest, now);
        highest = qMax(highest, now);
        // A time lower than the one before means a jump back and adds 1: 3990 followed by 2010 is
        // one return.
        returns += previous >= 0 && now < previous;
        previous = now;
    }
    QVERIFY2(lowest >= 2000 && highest <= 4500 && returns >= 3,
             qPrintable(QStringLiteral("%1 to %2, %3 returns").arg(lowest).arg(highest).arg(returns)));

    // The third mark clears it: the notice says so, the span goes and
    // playback runs on.
    QVERIFY(mark(QStringLiteral("Clear A-B loop")));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.playback.loop.start")).toLongLong(), qint64(-1), 20000);
    QCOMPARE(eval(QStringLiteral("player.playback.loop.end")).toLongLong(), qint64(-1));
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), QStringLiteral("A-B loop off"), 20000);
    QVERIFY(!span->isVisible());
    eval(QStringLiteral("player.play()"));
    // 5000 lies beyond the old end and also beyond the 4500 allowed while looping, so it is
    // reached only with the loop gone.
    QTRY_VERIFY_WITH_TIMEOUT(time() > 5000, 20000);

    // Another entry ends a loop.
    eval(QStringLiteral("player.playback.loop.set(6000, 9000)"));
    // Sets a new loop directly on the player, as the way of marking it does not matter for what
    // follows.
    QTRY_VERIFY_WITH_TIMEOUT(span->isVisible(), 20000);
    QVERIFY(play(TestMedia::chapterClip(QStringLiteral("mp4"))));
    QTRY_COMPARE_WITH_TIMEOUT(eval(QStringLiteral("player.playback.loop.start")).toLongLong(), qint64(-1), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!span->isVisible(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(noticeText(), QStringLiteral("A-B loop off"), 20000);
}

void tst_WindowNavigation::abLoopMarkedWhilePlaying_data()
{
    // markStart and markEnd are the earliest times at which the marks are made; the real points
    // come a little later and are read back.
    QTest::addColumn<bool>("byMenu");
    QTest::addColumn<qint64>("markStart");
    QTest::addColumn<qint64>("markEnd");
    QTest::addColumn<bool>("endWhilePaused");

    QTest::newRow("key, 2 to 4 s") << false << qint64(2000) << qint64(4000) << false;
    QTest::newRow("key, 3 to 5 s") << false << qint64(3000) << qint64(5000) << false;
    QTest::newRow("menu, 2 to 4 s") << true << qint64(2000) << qint64(4000) << false;
    QTest::newRow("key, end while paused") << false << qint64(2000) << qint64(4000) << true;
    QTest::newRow("menu, end while paused") << true << qint64(2000) << qint64(4000) << true;
}

void tst_WindowNavigation::abLoopMarkedWhilePlaying()
{
    QFETCH(bool, byMenu);
    QFETCH(qint64, markStart);
    QFETCH(qint64, markEnd);
    QFETCH(bool, endWhilePaused);

    const auto mark = [&](const QString &entry) {
        if (byMenu)
            return m_document.chooseInSettingsMenu({entry});
        QTest::keyClick(m_document.window(), Qt::Key_L);
        return true;
    };

    // Both points marked as playback passes them, as a user marks them.
    QVERIFY(play(plainClip()));
    QTRY_VERIFY_WITH_TIMEOUT(time() >= markStart, 10000);
    QVERIFY(mark(QStringLiteral("Set loop start")));
    QTRY_VERIFY(eval(QStringLiteral("player.playback.loop.start")).toLongLong() >= 0);
    // The clip plays on between reading the time and marking, so the point actually set is kept
    // for the later comparisons.
    const qint64 start = eval(QStringLiteral("player.playback.loop.start")).toLongLong();
    QVERIFY(eval(QStringLiteral("player.playing")).toBool());
    QTRY_VERIFY_WITH_TIMEOUT(time() >= markEnd, 10000);
    if (endWhilePaused) {
        // Pauses before the end is marked, which leads to the other branch below.
        QTest::keyClick(m_document.window(), Qt::Key_Space);
        QTRY_VERIFY(!eval(QStringLiteral("player.playing")).toBool());
    }
    QVERIFY(mark(QStringLiteral("Set loop end")));
    QTRY_VERIFY(eval(QStringLiteral("player.playback.loop.end")).toLongLong() >= 0);
    const qint64 end = eval(QStringLiteral("player.playback.loop.end")).toLongLong();
    // Each point may come up to 1.5 s after its time, to leave room for going through the menu
    // while the clip plays.
    QVERIFY2(start >= markStart && start < markStart + 1500 && end >= markEnd && end < markEnd + 1500,
             qPrintable(QStringLiteral("%1 to %2").arg(start).arg(end)));

    // Back to the start at once; paused, it is shown there and held.
    if (endWhilePaused) {
        // While paused the clock stands still, so the start can be asked for exactly; playing, a
        // second after it is allowed.
        QTRY_COMPARE(time(), start);
        QVERIFY(!eval(QStringLiteral("player.playing")).toBool());
        QTest::keyClick(m_document.window(), Qt::Key_Space);
        QTRY_VERIFY(eval(QStringLiteral("player.playing")).toBool());
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(time() < start + 1000, 3000);
        QVERIFY(eval(QStringLiteral("player.playing")).toBool());
    }
    qint64 lowest = std::numeric_limits<qint64>::max(), highest = -1, previous = -1;
    int returns = 0;
    QElapsedTimer timer;
    timer.start();
    // Runs the full ten seconds and does not stop at the third return, so the bounds are tested
    // over all rounds. A span of 2 s comes round four or five times.
    while (timer.elapsed() < 10000) {
        QTest::qWait(10);
        const qint64 now = time();
        lowest = qMin(lowest, now);
        highest = qMax(highest, now);
        returns += previous >= 0 && now < previous;
        previous = now;
    }
    // Right after going back, the engine reckons its time from what it has
    // read ahead: a reading a moment before A, as one a moment past B.
    QVERIFY2(lowest >= start - 250 && highest <= end + 500 && returns >= 3,
             qPrintable(QStringLiteral("%1 to %2 in %3 to %4, %5 returns")
                            .arg(lowest)
                            .arg(highest)
                            .arg(start)
                            .arg(end)
                            .arg(returns)));
    QVERIFY(eval(QStringLiteral("player.playing")).toBool());
    // The points must be unchanged after looping: going back must neither move nor drop them.
    QCOMPARE(eval(QStringLiteral("player.playback.loop.start")).toLongLong(), start);
    QCOMPARE(eval(QStringLiteral("player.playback.loop.end")).toLongLong(), end);

    // A seek out of the span with the seek bar ends the loop.
    QWindow *window = m_document.window();
    // Moving the pointer over the picture brings in the tool bar, which has to be there before the
    // slider is clicked.
    QTest::mouseMove(window, QPoint(window->width() / 2, window->height() / 3));
    QTRY_VERIFY(eval(QStringLiteral("_m.keepToolBarVisible")).toBool());
    // Far behind the span but still inside the clip: the end is below 6500 at most, so the click
    // lies before 12500 of 20000 ms.
    const QPoint beyond = sliderPoint(end + 6000).toPoint();
    QTest::mouseMove(window, beyond);
    QTest::mouseMove(window, beyond + QPoint(1, 0));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, beyond + QPoint(1, 0));
    QTRY_COMPARE(eval(QStringLiteral("player.playback.loop.start")).toLongLong(), qint64(-1));
    QCOMPARE(eval(QStringLiteral("player.playback.loop.end")).toLongLong(), qint64(-1));
    // Half a second past the clicked place, so the seek has landed and the clip plays on from
    // there.
    QTRY_VERIFY_WITH_TIMEOUT(time() > end + 6500, 10000);
}

void tst_WindowNavigation::frameStepKeys()
{
    QWindow *window = m_document.window();
    QVERIFY(play(TestMedia::indexCodedClip()));
    // Asks for more than 0, because a dark window without a picture also reads as 0.
    QTRY_VERIFY_WITH_TIMEOUT(shownIndex() > 0, 20000);

    // While playing, `.` pauses on a picture first.
    QTest::keyClick(window, Qt::Key_Period, Qt::NoModifier);
    QTRY_VERIFY_WITH_TIMEOUT(!eval(QStringLiteral("player.playing")).toBool(), 20000);
    // Lets the picture and the time settle, since they are the base for the steps below.
    QTest::qWait(300);
    int index = shownIndex();
    qint64 shownTime = time();
    QVERIFY2(index > 0, qPrintable(QString::number(index)));

    // Then each `.` shows the next picture, the time one picture on.
    for (int step = 0; step < 3; ++step) {
        QTest::keyClick(window, Qt::Key_Period, Qt::NoModifier);
        QTRY_COMPARE_WITH_TIMEOUT(shownIndex(), index + 1, 20000);
        // One picture lasts 40 ms, 25 a second: picture 10 at 400 is followed by 11 at 440. The
        // time is compared without waiting, so it must already fit when the new picture shows.
        QCOMPARE(time(), shownTime + 40);
        index = shownIndex();
        shownTime = time();
        QVERIFY(!eval(QStringLiteral("player.playing")).toBool());
    }

    // There is no step back: `,` leaves the picture and the time alone.
    QTest::keyClick(window, Qt::Key_Comma, Qt::NoModifier);
    // Again nothing should change, so a fixed time passes before picture and time are compared
    // with the last step.
    QTest::qWait(500);
    QCOMPARE(shownIndex(), index);
    QCOMPARE(time(), shownTime);
    QVERIFY(!eval(QStringLiteral("player.playing")).toBool());
}

// The class is declared in a source file and not in a header, so the moc code for its Q_OBJECT has
// to be included here at the end.
QTEST_MAIN(tst_WindowNavigation)
#include "tst_windownavigation.moc"
