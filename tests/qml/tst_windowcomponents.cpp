/*
 * Runs components of the player window one at a time against the compiled QML, checking what each
 * shows for given properties and what it signals back. A shared ComponentWindow wraps a snippet of
 * QML in a visible window, waits for the object named "subject", and lets tests read it by
 * evaluating expressions in its scope. Most tests have a _data function whose rows are loaded,
 * driven and compared one by one. After each row cleanup() destroys the window and fails the row
 * if its documents logged warnings. Pointers obtained from the window therefore last no longer
 * than one row.
 */
#include "componentimports.h"
#include "documentfixture.h"
#include "playlistentries.h"

#include "applicationdelegate.h"
#include "qmlmultimedia_plugin.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QStandardItemModel>
#include <QtQml/QQmlApplicationEngine>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

#include <memory>

namespace {

// One component of the window alone, in a window of the window's size: the
// real compiled component, with plain values standing in for what the
// window gives it. The component is the object named "subject".
class ComponentWindow
{
public:
    // Returns false when the document does not produce exactly one root object, when its window is
    // not exposed in time, or when no "subject" turns up. Callers wrap it in QVERIFY, because
    // subject() and evaluate() need a loaded root.
    bool load(const QString &body)
    {
        // A test may load twice: the earlier engine and its window go first, so that a failed load
        // leaves m_root null and not pointing at the old window.
        unload();
        // Both texts go into one arg() call, which replaces %1 and %2 in a single pass. With
        // chained calls, a percent sign followed by a digit in the body could be taken for a place
        // marker.
        const QString document = QStringLiteral("import QtQuick 2.12\n"
                                                "import QtQuick.Controls 2.12\n"
                                                "%2"
                                                "ApplicationWindow {\n"
                                                "    width: 1024\n"
                                                "    height: 640\n"
                                                "    visible: true\n"
                                                "%1\n"
                                                "}\n")
                                     .arg(body, QString::fromUtf8(componentImports()));
        m_engine.reset(new QQmlApplicationEngine);
        // Beside the window's documents, so their folder is the implicit import.
        m_engine->loadData(document.toUtf8(), QUrl(QStringLiteral("qrc:/qml/ComponentTest.qml")));
        // loadData() reports errors in the document only by leaving the list of root objects
        // empty, so its size is the check for success.
        if (m_engine->rootObjects().size() != 1)
            return false;
        m_root = m_engine->rootObjects().constFirst();
        // The subject is polled for and not just looked up, since a body with an asynchronous
        // Loader creates it some time after the window is there.
        return QTest::qWaitForWindowExposed(window()) && QTest::qWaitFor([this] { return subject(); });
    }

    void unload()
    {
        // The engine owns the root object and deletes it along with everything below it, so m_root
        // has to be cleared right after. Calling this with nothing loaded does no harm: both are
        // then null already.
        m_engine.reset();
        m_root = nullptr;
    }

    // Null before a successful load, as qobject_cast passes a null pointer through.
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_root); }
    // Searches the whole object tree, so the name may sit on a nested object, as with a menu
    // inside VideoMenu. It dereferences m_root, so a document must be loaded.
    QObject *subject() const { return m_root->findChild<QObject *>(QStringLiteral("subject")); }

    // Evaluates `code` with the test document's ids and the subject as the scope.
    QVariant evaluate(const QString &code) const { return DocumentFixture::evaluate(m_root, code, subject()); }

    // Gives null when the expression does not yield an item, which is why tests verify the result
    // before using it.
    QQuickItem *item(const QString &code) const { return evaluate(code).value<QQuickItem *>(); }

    // Scene coordinates are those of the window's content, which is what the mouse functions of Qt
    // Test expect. The point is only right for the moment of the call, so an item that is still
    // moving has to settle first.
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

private:
    // Owns the engine and, through it, all objects of the loaded document.
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Belongs to m_engine and must not be deleted here. Null whenever no document is loaded.
    QObject *m_root = nullptr;
};

// The value a slider had each time the user moved it.
class MoveRecorder : public QObject
{
    Q_OBJECT

public:
    // In the order of the moves, with repeats kept: a release where the last move ended may add
    // the same value again.
    QList<qreal> values;

public Q_SLOTS:
    // The signal carries no value, so it is read from the sender during the direct call, before a
    // later move can change it. The slot exists because the slider's C++ type is not public and
    // the connection is made by signal name.
    void moved() { values.append(sender()->property("value").toReal()); }
};

// The icon names of a menu's entries that mark a choice, "" for others.
QStringList markedEntries(const ComponentWindow &window)
{
    // Matching the start of the name keeps both the checked and the unchecked icon, so an
    // unselected choice can be told from an entry that is no choice at all. Separators have no
    // icon and give "", which keeps the positions in the result equal to the positions in the
    // menu.
    return window.evaluate(QStringLiteral("(function() { var marks = [];"
                                          " for (var i = 0; i < count; ++i) {"
                                          "  var name = itemAt(i).icon ? itemAt(i).icon.name : '';"
                                          "  marks.push(name.indexOf('radio_button') === 0 ? name : '') }"
                                          " return marks })()"))
        .toStringList();
}

} // namespace

// The window's components that carry logic of their own, each alone: what
// they show of what they are given, and what they report.
class tst_WindowComponents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots in the order of their declaration and pairs each test with
    // the function of the same name ending in _data. initTestCase() and cleanup() are names it
    // knows: once before all tests, and after each row.
    void initTestCase();
    void cleanup();

    void seekBarThrottlesSeeks_data();
    void seekBarThrottlesSeeks();
    void seekBarWithoutLength_data();
    void seekBarWithoutLength();
    void playlistDrawer();
    void trackMenuMarksTheTrackInUse_data();
    void trackMenuMarksTheTrackInUse();
    void trackMenuFollowsTheTracks();
    void menusMadeAsynchronouslyKeepTheirOrder_data();
    void menusMadeAsynchronouslyKeepTheirOrder();
    void speedMenuSteps_data();
    void speedMenuSteps();
    void settingsMenuSwitches_data();
    void settingsMenuSwitches();
    void settingsMenuLeavesOutWhatDoesNotApply_data();
    void settingsMenuLeavesOutWhatDoesNotApply();

private:
    // Shared by all tests. Each one loads its own document and cleanup() unloads it, so no state
    // passes from row to row.
    ComponentWindow m_window;
};

// The message handler is installed before the first document is loaded, so that cleanup() can ask
// for the warnings of every row.
void tst_WindowComponents::initTestCase()
{
    DocumentFixture::installMessageHandler();
    DocumentFixture::initializeApplication();
    // The seek bar's preview is the module's.
    Korvo::Multimedia::initialize();
}

// Also runs after a row that failed halfway.
void tst_WindowComponents::cleanup()
{
    // Unloading comes first so that warnings given while the document is torn down count for this
    // row too.
    m_window.unload();
    // The warnings are copied and the store cleared before the check: QVERIFY2 returns from the
    // function on failure, and anything left behind would make the next row fail as well.
    const QStringList warnings = DocumentFixture::documentWarnings();
    DocumentFixture::clearMessages();
    QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
}

// The pause is in milliseconds and comes before each move: 20 moves of 25 ms make a drag of about
// half a second, 5 moves of 400 ms one of about two seconds.
void tst_WindowComponents::seekBarThrottlesSeeks_data()
{
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("pause");

    // Faster than the interval: several moves share a seek.
    QTest::newRow("quick drag") << 20 << 25;
    // Slower: every move has a seek of its own.
    QTest::newRow("slow drag") << 5 << 400;
}

// Drags the handle from 20 % to 90 % of the width and compares the moves the slider reported with
// the seeks the bar asked for. The two kinds of row share everything but the last comparison,
// which depends on whether the pause is longer than the interval of 100 ms.
void tst_WindowComponents::seekBarThrottlesSeeks()
{
    QFETCH(int, moves);
    QFETCH(int, pause);

    // A media item that goes where it is asked to.
    QVERIFY(m_window.load(QStringLiteral("SeekBar {\n"
                                         "    id: seekBar\n"
                                         "    objectName: 'subject'\n"
                                         "    anchors.bottom: parent.bottom\n"
                                         "    width: parent.width\n"
                                         "    source: '/media/clip.mp4'\n"
                                         "    duration: 600000\n"
                                         "    time: 60000\n"
                                         "    onSeekRequested: seekBar.time = time\n"
                                         "}")));
    QObject *seekBar = m_window.subject();
    QQuickItem *slider = m_window.item(QStringLiteral("slider"));
    QVERIFY(slider && slider->isEnabled());
    // The slider has to have taken the initial time before the drag, or a late update could be
    // mixed up with the user's moves.
    QTRY_COMPARE(slider->property("value").toReal(), 60000.0);
    // The signal is named as a string because the component's type exists only in QML. A wrong
    // name gives an invalid spy, hence the check that follows.
    QSignalSpy seeks(seekBar, SIGNAL(seekRequested(double)));
    QVERIFY(seeks.isValid());
    MoveRecorder moved;
    QVERIFY(connect(slider, SIGNAL(moved()), &moved, SLOT(moved())));

    // The left end of the slider at half its height. Every pointer position below is this point
    // plus a fraction of the width.
    const QPointF origin = slider->mapToScene(QPointF(0, slider->height() / 2));
    const qreal width = slider->width();
    QQuickWindow *window = m_window.window();
    // Started before the press and read only after the last seek has gone out, so the measured
    // time covers every seek that is counted.
    QElapsedTimer dragging;
    dragging.start();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, (origin + QPointF(width * 0.2, 0)).toPoint());
    // Nothing is asked before the first interval has passed.
    QCOMPARE(seeks.count(), 0);
    for (int step = 1; step <= moves; ++step) {
        QTest::qWait(pause);
        // With 5 moves the pointer goes to 0.34, 0.48, 0.62, 0.76 and 0.9 of the width. The
        // product with 0.7 is formed first, which keeps the division by the integer `moves` in
        // floating point.
        QTest::mouseMove(window, (origin + QPointF(width * (0.2 + 0.7 * step / moves), 0)).toPoint());
    }
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, (origin + QPointF(width * 0.9, 0)).toPoint());
    // The position reached last may still be waiting for its interval to end. Counting before
    // seekPending clears would miss that seek.
    QTRY_VERIFY(!seekBar->property("seekPending").toBool());
    const qint64 dragged = dragging.elapsed();

    // At most one seek per interval however the machine is loaded, the
    // last to where the drag ended.
    QVERIFY(moved.values.size() >= moves);
    // The limit comes from the time really taken, not from the planned pauses: a drag of 560 ms
    // may have 560 / 100 + 1 = 6 seeks, and a slower machine gets a higher limit.
    QVERIFY2(seeks.count() >= 1 && seeks.count() <= dragged / 100 + 1,
             qPrintable(QStringLiteral("%1 seeks in %2 ms").arg(seeks.count()).arg(dragged)));
    QCOMPARE(seeks.constLast().at(0).toReal(), moved.values.constLast());
    // The pointer ends at 90 %, which would be 540000. The limit of 510000 leaves room for the
    // slider's value not matching the pointer's share of the width exactly.
    QVERIFY(moved.values.constLast() > 600000 * 0.85);
    // Moves further apart than the interval have a seek each, to where
    // they went (the release where the last move ended is that move).
    QList<qreal> places;
    // Only neighbouring equal values are merged. That is enough here, because the pointer goes one
    // way and never comes back to an earlier place.
    for (qreal value : qAsConst(moved.values)) {
        if (places.isEmpty() || places.constLast() != value)
            places.append(value);
    }
    // Above the interval the lists must match one to one, in order, so a dropped, doubled or late
    // seek shows up as a difference.
    if (pause > 100) {
        QList<qreal> sought;
        for (const QList<QVariant> &seek : qAsConst(seeks))
            sought.append(seek.at(0).toReal());
        QCOMPARE(sought, places);
    } else {
        // Throttled, not held back to the end: seeks come during the drag.
        QVERIFY2(seeks.count() >= 2 && seeks.count() < places.size() / 2,
                 qPrintable(QString::number(seeks.count())));
    }

    // Afterwards the slider follows the time it is given.
    seekBar->setProperty("time", 30000);
    // 30000 is far from where the drag ended, so the slider can only show it by following the
    // property again.
    QTRY_COMPARE(slider->property("value").toReal(), 30000.0);
}

// The rows sit on both sides of two limits: the times appear from a duration of 1 ms, while
// seeking needs at least 2 ms.
void tst_WindowComponents::seekBarWithoutLength_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("duration");
    QTest::addColumn<bool>("seekable");
    QTest::addColumn<bool>("timesShown");

    QTest::newRow("no media") << QString() << 0 << false << false;
    QTest::newRow("no length yet") << QStringLiteral("/media/clip.mp4") << 0 << false << false;
    QTest::newRow("1 ms") << QStringLiteral("/media/clip.mp4") << 1 << false << true;
    QTest::newRow("2 ms") << QStringLiteral("/media/clip.mp4") << 2 << true << true;
    QTest::newRow("a minute") << QStringLiteral("/media/clip.mp4") << 60000 << true << true;
}

void tst_WindowComponents::seekBarWithoutLength()
{
    QFETCH(QString, source);
    QFETCH(int, duration);
    QFETCH(bool, seekable);
    QFETCH(bool, timesShown);

    QVERIFY(m_window.load(QStringLiteral("SeekBar {\n"
                                         "    objectName: 'subject'\n"
                                         "    width: parent.width\n"
                                         "    formatTime: function(ms) { return 'at ' + ms }\n"
                                         "}")));
    // The properties are set after loading, so the bar has to react to changes and not merely
    // start out right.
    QObject *seekBar = m_window.subject();
    seekBar->setProperty("source", source);
    seekBar->setProperty("duration", duration);
    // Integer division: durations of 0 and 1 both give a time of 0, and 60000 gives 30000.
    seekBar->setProperty("time", duration / 2);
    QCOMPARE(m_window.evaluate(QStringLiteral("slider.enabled")).toBool(), seekable);
    // The labels have no names and are reached by position, so reordering the children of SeekBar
    // means changing these indexes.
    QCOMPARE(m_window.evaluate(QStringLiteral("children[0].visible")).toBool(), timesShown);
    // The formatTime given above returns the number it was called with, so "at 60000" proves that
    // this label shows the duration and not the time, which would read "at 30000". The text is
    // checked even in rows where the labels are hidden.
    QCOMPARE(m_window.evaluate(QStringLiteral("children[0].children[2].text")).toString(),
             QStringLiteral("at %1").arg(duration));
}

// One sequence on a single drawer: empty, then filled, then the remove button, then a choice. The
// later steps rely on the drawer being open and on the three rows set in between.
void tst_WindowComponents::playlistDrawer()
{
    QVERIFY(m_window.load(QStringLiteral("PlaylistDrawer {\n"
                                         "    objectName: 'subject'\n"
                                         "    height: parent.height\n"
                                         "}")));
    QObject *drawer = m_window.subject();
    QQuickItem *view = m_window.item(QStringLiteral("view"));
    QVERIFY(view);
    QSignalSpy chosen(drawer, SIGNAL(entryChosen(int)));
    QSignalSpy removed(drawer, SIGNAL(entryRemoved(int)));
    QVERIFY(QMetaObject::invokeMethod(drawer, "open"));
    // A position of 1 means fully open. Mouse positions worked out while the drawer still slides
    // would miss their targets.
    QTRY_COMPARE(drawer->property("position").toReal(), 1.0);

    // Empty, it says so.
    QQuickItem *emptyLabel = nullptr;
    // The label has no name either, so it is found by its text among the direct children of the
    // view.
    for (QQuickItem *child : view->childItems()) {
        if (child->property("text").toString() == QLatin1String("Playlist is empty"))
            emptyLabel = child;
    }
    QVERIFY(emptyLabel);
    QVERIFY(emptyLabel->isVisible());

    // Numbered from 1; an entry without a title keeps its number, a long
    // title is shortened in the middle.
    const QString longTitle = QStringLiteral("A title far too long for the drawer, which is 400 wide, "
                                             "and goes on and on to its very end");
    // The variant is made to hold a plain QObject pointer, so the property receives the model as
    // an object whatever its C++ class.
    drawer->setProperty("model", QVariant::fromValue<QObject *>(
                                     new PlaylistEntries({QStringLiteral("Clip A"), QString(), longTitle}, -1, drawer)));
    QTRY_COMPARE(view->property("count").toInt(), 3);
    QVERIFY(!emptyLabel->isVisible());
    // The view's class is not public, so its method is called by name. The result stays null for a
    // row the view has not created yet.
    const auto row = [view](int index) {
        QQuickItem *entry = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
        return entry;
    };
    // Labels are recognised by class name for the same reason. The checks below count on exactly
    // two per row, first the number and then the title.
    const auto labels = [](QQuickItem *entry) {
        QList<QQuickItem *> found;
        for (QQuickItem *item : entry->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickLabel"))
                found.append(item);
        }
        return found;
    };
    // The count can change before the rows exist, so the last one is awaited before any is taken
    // apart.
    QTRY_VERIFY(row(2));
    for (int index = 0; index < 3; ++index) {
        const QList<QQuickItem *> cells = labels(row(index));
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells.at(0)->property("text").toString(), QString::number(index + 1));
    }
    QCOMPARE(labels(row(0)).at(1)->property("text").toString(), QStringLiteral("Clip A"));
    QCOMPARE(labels(row(1)).at(1)->property("text").toString(), QString());
    QQuickItem *longLabel = labels(row(2)).at(1);
    QCOMPARE(longLabel->property("text").toString(), longTitle);
    // The text property keeps the full title when it is shortened, so only this flag tells that it
    // did not fit.
    QVERIFY(longLabel->property("truncated").toBool());
    QCOMPARE(longLabel->property("elide").toInt(), int(Qt::ElideMiddle));

    // The remove button shows on the row under the pointer only; it reports
    // the entry and leaves the drawer open.
    const auto removeButtonOf = [](QQuickItem *entry) {
        for (QQuickItem *item : entry->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickRoundButton"))
                return item;
        }
        // The cast gives both return statements the same type, which a lambda without a declared
        // return type requires.
        return static_cast<QQuickItem *>(nullptr);
    };
    // Row 1 is the one in the middle, so the rows on both sides can be checked for not showing
    // their buttons.
    QQuickItem *remove = removeButtonOf(row(1));
    QVERIFY(remove && !remove->isVisible());
    QTest::mouseMove(m_window.window(), m_window.centreOf(row(1)));
    // The click below needs the button to be there, and it only appears once the hover has been
    // handled.
    QTRY_VERIFY(remove->isVisible());
    QVERIFY(!removeButtonOf(row(0))->isVisible());
    QVERIFY(!removeButtonOf(row(2))->isVisible());
    QTest::mouseClick(m_window.window(), Qt::LeftButton, Qt::NoModifier, m_window.centreOf(remove));
    QTRY_COMPARE(removed.count(), 1);
    QCOMPARE(removed.constFirst().at(0).toInt(), 1);
    // The button lies on top of the row, so its click must not reach the row as well and choose
    // the entry.
    QVERIFY(chosen.isEmpty());
    QVERIFY(drawer->property("visible").toBool());

    // A click elsewhere on a row chooses it and closes the drawer.
    QTest::mouseClick(m_window.window(), Qt::LeftButton, Qt::NoModifier, m_window.centreOf(row(2)) - QPoint(100, 0));
    // The click goes 100 pixels left of the centre to stay clear of the remove button. The drawer
    // only reported the removal and took nothing out of the model, so the third row still has
    // index 2.
    QTRY_COMPARE(chosen.count(), 1);
    QCOMPARE(chosen.constFirst().at(0).toInt(), 2);
    QCOMPARE(removed.count(), 1);
    QTRY_VERIFY(!drawer->property("visible").toBool());
}

// The expected lists are the tracks followed by three fixed entries, so texts and marks have equal
// length: three tracks give 3 + 3 = 6 of each.
void tst_WindowComponents::trackMenuMarksTheTrackInUse_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("tracks");
    QTest::addColumn<int>("current");
    // Every entry's text and mark ("" for none): the tracks, the
    // placeholder, the separator and the entry that adds a track.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("marks");

    const QString on = QStringLiteral("radio_button_checked");
    const QString off = QStringLiteral("radio_button_unchecked");
    const QStringList subtitles{QStringLiteral("No subtitles available"), QString(),
                                QStringLiteral("Add subtitles...")};
    const QStringList audioTracks{QStringLiteral("No audio tracks available"), QString(),
                                  QStringLiteral("Add audio track...")};
    const QStringList unmarked{QString(), QString(), QString()};
    const QStringList three{QStringLiteral("Disable"), QStringLiteral("English (clip.en.srt)"),
                            QStringLiteral("Track 2")};
    QTest::newRow("subtitles, the second of three")
        << QStringLiteral("SubtitlesMenu") << three << 1 << three + subtitles
        << QStringList{off, on, off} + unmarked;
    QTest::newRow("subtitles, none in use")
        << QStringLiteral("SubtitlesMenu") << three << -1 << three + subtitles
        << QStringList{off, off, off} + unmarked;
    // The tracks have indexes 0 to 2, so 3 is the first position outside the list. It must mark
    // nothing, like -1.
    QTest::newRow("subtitles, a position past the list")
        << QStringLiteral("SubtitlesMenu") << three << 3 << three + subtitles
        << QStringList{off, off, off} + unmarked;
    QTest::newRow("no subtitles") << QStringLiteral("SubtitlesMenu") << QStringList() << -1 << subtitles << unmarked;
    const QStringList two{QStringLiteral("Track 1"), QStringLiteral("Track 2")};
    QTest::newRow("audio tracks, the first of two")
        << QStringLiteral("AudioTracksMenu") << two << 0 << two + audioTracks << QStringList{on, off} + unmarked;
    QTest::newRow("no audio tracks")
        << QStringLiteral("AudioTracksMenu") << QStringList() << -1 << audioTracks << unmarked;
}

void tst_WindowComponents::trackMenuMarksTheTrackInUse()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, tracks);
    QFETCH(int, current);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, marks);

    QVERIFY(m_window.load(QStringLiteral("%1 { objectName: 'subject' }").arg(menu)));
    QObject *trackMenu = m_window.subject();
    trackMenu->setProperty("tracks", tracks);
    trackMenu->setProperty("currentTrack", current);
    QSignalSpy chosen(trackMenu, SIGNAL(trackChosen(int)));
    QSignalSpy adds(trackMenu, SIGNAL(addRequested()));
    QVERIFY(QMetaObject::invokeMethod(trackMenu, "open"));
    QTRY_VERIFY(trackMenu->property("opened").toBool());

    QStringList shown;
    // A separator has no text property, and the expression turns the undefined value into "".
    // Hidden entries are read too, which is why the placeholder is in every expected list.
    for (int i = 0; i < m_window.evaluate(QStringLiteral("count")).toInt(); ++i)
        shown.append(m_window.evaluate(QStringLiteral("itemAt(%1).text || ''").arg(i)).toString());
    QCOMPARE(shown, texts);
    QCOMPARE(markedEntries(m_window), marks);
    // The placeholder shows only while there are no tracks.
    QCOMPARE(m_window.evaluate(QStringLiteral("itemAt(%1).visible").arg(tracks.size())).toBool(), tracks.isEmpty());

    // Without media nothing can be added.
    const QString addEntry = QStringLiteral("itemAt(count - 1)");
    // canAdd is false until it is set, so the entry has to start out disabled.
    QVERIFY(!m_window.evaluate(addEntry + QStringLiteral(".enabled")).toBool());
    trackMenu->setProperty("canAdd", true);
    QVERIFY(m_window.evaluate(addEntry + QStringLiteral(".enabled")).toBool());
    m_window.evaluate(addEntry + QStringLiteral(".clicked()"));
    QCOMPARE(adds.count(), 1);

    // Choosing reports the track; the mark moves only with what it is given.
    if (tracks.size() > 1) {
        // In no row is the last track the current one, so choosing it would visibly move the mark
        // if the menu changed its own state. The unchanged marks show that it waits for
        // currentTrack.
        const int last = tracks.size() - 1;
        m_window.evaluate(QStringLiteral("itemAt(%1).clicked()").arg(last));
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.constFirst().at(0).toInt(), last);
        QCOMPARE(markedEntries(m_window), marks);
        trackMenu->setProperty("currentTrack", last);
        QCOMPARE(markedEntries(m_window).at(last), QStringLiteral("radio_button_checked"));
        // Counting the checked icons makes sure the former track lost its mark.
        QCOMPARE(markedEntries(m_window).count(QStringLiteral("radio_button_checked")), 1);
    }
}

void tst_WindowComponents::trackMenuFollowsTheTracks()
{
    QVERIFY(m_window.load(QStringLiteral("SubtitlesMenu { objectName: 'subject' }")));
    QObject *trackMenu = m_window.subject();
    const auto texts = [this] {
        QStringList result;
        // Unlike the test above, this one skips entries without height, so the placeholder appears
        // only when it takes up space. The separator has a height and adds an empty string.
        for (int i = 0; i < m_window.evaluate(QStringLiteral("count")).toInt(); ++i) {
            if (m_window.evaluate(QStringLiteral("itemAt(%1).height > 0").arg(i)).toBool())
                result.append(m_window.evaluate(QStringLiteral("itemAt(%1).text || ''").arg(i)).toString());
        }
        return result;
    };
    QVERIFY(QMetaObject::invokeMethod(trackMenu, "open"));
    QTRY_VERIFY(trackMenu->property("opened").toBool());

    // From none to three, to another three, to none: the entries are made
    // anew each time, before the separator.
    trackMenu->setProperty("tracks", QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // A complete comparison, polled: leftover entries of the former list, or new ones placed after
    // the separator, would never match.
    QTRY_COMPARE(texts(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QString(),
                                       QStringLiteral("Add subtitles...")}));
    trackMenu->setProperty("tracks", QStringList{QStringLiteral("D"), QStringLiteral("E")});
    QTRY_COMPARE(texts(), (QStringList{QStringLiteral("D"), QStringLiteral("E"), QString(),
                                       QStringLiteral("Add subtitles...")}));
    trackMenu->setProperty("tracks", QStringList());
    QTRY_COMPARE(texts(), (QStringList{QStringLiteral("No subtitles available"), QString(),
                                       QStringLiteral("Add subtitles...")}));
}

// Hidden entries are part of the expected texts, so the subtitles row has the placeholder although
// there are six tracks.
void tst_WindowComponents::menusMadeAsynchronouslyKeepTheirOrder_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("subtitles")
        << QStringLiteral("SubtitlesMenu { objectName: 'subject'; tracks: ['A', 'B', 'C', 'D', 'E', 'F'] }")
        << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                       QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("No subtitles available"), QString(),
                       QStringLiteral("Add subtitles...")};
    QTest::newRow("speeds")
        << QStringLiteral("PlaybackSpeedMenu { objectName: 'subject' }")
        << QStringList{QStringLiteral("0.5\u00d7"), QStringLiteral("0.75\u00d7"), QStringLiteral("Normal"),
                       QStringLiteral("1.25\u00d7"), QStringLiteral("1.5\u00d7"), QStringLiteral("2\u00d7")};
    // formatTime divides by 1000 to keep the texts short: the third element has no name and a time
    // of 2000, and shows as "Chapter 3" with 2 behind it.
    QTest::newRow("chapters")
        << QStringLiteral("ChaptersMenu { objectName: 'subject'; formatTime: function(ms) { return ms / 1000 }\n"
                          "    chapters: ListModel {\n"
                          "        ListElement { name: 'A'; time: 0 } ListElement { name: 'B'; time: 1000 }\n"
                          "        ListElement { name: ''; time: 2000 } ListElement { name: 'D'; time: 3000 }\n"
                          "        ListElement { name: 'E'; time: 4000 } } }")
        << QStringList{QStringLiteral("A  \u00b7  0"), QStringLiteral("B  \u00b7  1"),
                       QStringLiteral("Chapter 3  \u00b7  2"), QStringLiteral("D  \u00b7  3"),
                       QStringLiteral("E  \u00b7  4")};
    // The name goes to a menu inside VideoMenu, so the test reads that inner menu and not the one
    // around it.
    QTest::newRow("aspect ratios")
        << QStringLiteral("VideoMenu { aspectMenu.objectName: 'subject' }")
        << QStringList{QStringLiteral("Automatic"), QStringLiteral("16:9"), QStringLiteral("4:3"),
                       QStringLiteral("1.85:1"), QStringLiteral("2.35:1"), QStringLiteral("1:1 (square pixels)")};
    QTest::newRow("zooms")
        << QStringLiteral("VideoMenu { zoomMenu.objectName: 'subject' }")
        << QStringList{QStringLiteral("Fit"), QStringLiteral("Fill"), QStringLiteral("50 %"), QStringLiteral("100 %"),
                       QStringLiteral("200 %")};
    QTest::newRow("deinterlacing")
        << QStringLiteral("DeinterlacingMenu { objectName: 'subject' }")
        << QStringList{QStringLiteral("Off"), QStringLiteral("Automatic"), QStringLiteral("On")};
}

// The window makes its menus asynchronously, which finishes the entries of a
// menu's list in any order: they still show in the list's.
void tst_WindowComponents::menusMadeAsynchronouslyKeepTheirOrder()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, texts);

    QVERIFY(m_window.load(QStringLiteral("Loader {\n"
                                         "    asynchronous: true\n"
                                         "    sourceComponent: %1\n"
                                         "}").arg(menu)));
    // The subject can exist before all its entries do, so the count is awaited before the order is
    // read.
    QTRY_COMPARE(m_window.evaluate(QStringLiteral("count")).toInt(), texts.size());
    QStringList shown;
    for (int i = 0; i < texts.size(); ++i)
        shown.append(m_window.evaluate(QStringLiteral("itemAt(%1).text || ''").arg(i)).toString());
    QCOMPARE(shown, texts);
}

// The marks are positions in the menu's list 0.5, 0.75, 1, 1.25, 1.5, 2: normal speed is 2 and the
// fastest is 5. A direction of 0 stands for going back to normal speed.
void tst_WindowComponents::speedMenuSteps_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("direction");
    QTest::addColumn<double>("chosen");
    // The marked entry at `rate`; -1 for none.
    QTest::addColumn<int>("marked");

    QTest::newRow("normal, faster") << 1.0 << 1 << 1.25 << 2;
    QTest::newRow("normal, slower") << 1.0 << -1 << 0.75 << 2;
    QTest::newRow("fastest, faster") << 2.0 << 1 << 2.0 << 5;
    QTest::newRow("slowest, slower") << 0.5 << -1 << 0.5 << 0;
    // A speed set elsewhere, between the list's: the next one each way.
    QTest::newRow("1.1, faster") << 1.1 << 1 << 1.25 << -1;
    QTest::newRow("1.1, slower") << 1.1 << -1 << 1.0 << -1;
    QTest::newRow("beyond, slower") << 3.0 << -1 << 2.0 << -1;
    QTest::newRow("below, faster") << 0.25 << 1 << 0.5 << -1;
    QTest::newRow("back to normal") << 1.5 << 0 << 1.0 << 4;
}

void tst_WindowComponents::speedMenuSteps()
{
    QFETCH(double, rate);
    QFETCH(int, direction);
    QFETCH(double, chosen);
    QFETCH(int, marked);

    // The speed keys' commands on a stand-in media item, and the menu that
    // shows its speed.
    QVERIFY(m_window.load(QStringLiteral("QtObject { id: standIn; property QtObject playback: QtObject { property real rate: %1 } }\n"
                                         "PlayerCommands {\n"
                                         "    objectName: 'commands'\n"
                                         "    mediaPlayer: standIn\n"
                                         "    analytics: null\n"
                                         "    window: null\n"
                                         "}\n"
                                         "PlaybackSpeedMenu { objectName: 'subject'; rate: standIn.playback.rate }")
                              .arg(rate)));
    // The commands object is a sibling of the menu, so it is looked up from the window.
    QObject *commands = m_window.window()->findChild<QObject *>(QStringLiteral("commands"));
    QVERIFY(commands);
    // Builds the list expected from markedEntries(): six entries, with at most one checked. -1
    // leaves all unchecked.
    const auto marksAt = [](int marked) {
        QStringList marks;
        for (int i = 0; i < 6; ++i)
            marks.append(QStringLiteral("radio_button_unchecked"));
        if (marked >= 0)
            marks[marked] = QStringLiteral("radio_button_checked");
        return marks;
    };
    QCOMPARE(markedEntries(m_window), marksAt(marked));

    // A QML function with untyped parameters takes them as QVariant, and the call by name only
    // finds it if the argument is declared the same way.
    if (direction == 0)
        QVERIFY(QMetaObject::invokeMethod(commands, "normalSpeed"));
    else
        QVERIFY(QMetaObject::invokeMethod(commands, "stepRate", Q_ARG(QVariant, direction)));
    QCOMPARE(m_window.evaluate(QStringLiteral("rate")).toDouble(), chosen);
    // The menu marks what the media item has now.
    const QVariantList rates = m_window.evaluate(QStringLiteral("rates")).toList();
    // From 1.1 a step up gives 1.25, which is index 3: the menu had no mark before and has one
    // now. Every expected rate is in the list, so each row ends with one entry marked.
    QCOMPARE(markedEntries(m_window), marksAt(rates.indexOf(chosen)));
}

// The indexes count hidden entries as well, so they stay 6 and 7 with no media loaded. The signal
// is kept as the text SIGNAL() makes, which is the form QSignalSpy takes.
void tst_WindowComponents::settingsMenuSwitches_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QByteArray>("toggled");
    QTest::addColumn<bool>("initially");

    QTest::newRow("resume") << 6 << QStringLiteral("Resume where I left off") << QStringLiteral("resumePlayback")
                            << QByteArray(SIGNAL(resumePlaybackToggled(bool))) << true;
    QTest::newRow("always on top") << 7 << QStringLiteral("Always on top") << QStringLiteral("alwaysOnTop")
                                   << QByteArray(SIGNAL(alwaysOnTopToggled(bool))) << false;
}

void tst_WindowComponents::settingsMenuSwitches()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QString, property);
    QFETCH(QByteArray, toggled);
    QFETCH(bool, initially);

    QVERIFY(m_window.load(QStringLiteral("SettingsMenu { objectName: 'subject' }")));
    QObject *settingsMenu = m_window.subject();
    // `toggled` holds the bytes for as long as the test runs, so the pointer passed here stays
    // valid.
    QSignalSpy toggles(settingsMenu, toggled.constData());
    QVERIFY(QMetaObject::invokeMethod(settingsMenu, "open"));
    QTRY_VERIFY(settingsMenu->property("opened").toBool());
    const QString entry = QStringLiteral("itemAt(%1)").arg(index);
    QCOMPARE(m_window.evaluate(entry + QStringLiteral(".text")).toString(), text);
    QCOMPARE(m_window.evaluate(entry + QStringLiteral(".checked")).toBool(), initially);

    // The user's click reports the new state...
    QTest::mouseClick(m_window.window(), Qt::LeftButton, Qt::NoModifier,
                      m_window.centreOf(m_window.item(entry)));
    QTRY_COMPARE(toggles.count(), 1);
    QCOMPARE(toggles.constFirst().at(0).toBool(), !initially);

    // ... and the switch goes on showing the state it is given.
    const QByteArray name = property.toLatin1();
    // The click may already have flipped the switch, so the first comparison would pass even if
    // the switch had stopped following its property. Only setting the state back and forth shows
    // that it still follows.
    settingsMenu->setProperty(name.constData(), !initially);
    QCOMPARE(m_window.evaluate(entry + QStringLiteral(".checked")).toBool(), !initially);
    settingsMenu->setProperty(name.constData(), initially);
    QCOMPARE(m_window.evaluate(entry + QStringLiteral(".checked")).toBool(), initially);
    settingsMenu->setProperty(name.constData(), !initially);
    QCOMPARE(m_window.evaluate(entry + QStringLiteral(".checked")).toBool(), !initially);
    // Changes made through the property are not the user's and must not be reported, or an owner
    // that stores the reported state would hear its own change again.
    QCOMPARE(toggles.count(), 1);
}

// Only the video and chapters entries come and go, with hasVideo and a chapter count above 0.
// canLoop affects whether the loop entry is enabled, not whether it is shown.
void tst_WindowComponents::settingsMenuLeavesOutWhatDoesNotApply_data()
{
    QTest::addColumn<bool>("hasVideo");
    QTest::addColumn<int>("chapters");
    QTest::addColumn<bool>("canLoop");
    // The entries shown above the separator.
    QTest::addColumn<QStringList>("entries");

    const QString audio = QStringLiteral("Audio Tracks"), speed = QStringLiteral("Playback speed");
    const QString video = QStringLiteral("Video"), chapters = QStringLiteral("Chapters");
    const QString loop = QStringLiteral("Set loop start"), deinterlacing = QStringLiteral("Deinterlacing");
    const QString resume = QStringLiteral("Resume where I left off"), onTop = QStringLiteral("Always on top");
    QTest::newRow("nothing loaded") << false << 0 << false
                                    << QStringList{audio, speed, loop, deinterlacing, resume, onTop};
    QTest::newRow("video") << true << 0 << true << QStringList{audio, speed, video, loop, deinterlacing, resume, onTop};
    QTest::newRow("video with chapters")
        << true << 3 << true << QStringList{audio, speed, video, chapters, loop, deinterlacing, resume, onTop};
    QTest::newRow("sound with chapters")
        << false << 2 << true << QStringList{audio, speed, chapters, loop, deinterlacing, resume, onTop};
}

void tst_WindowComponents::settingsMenuLeavesOutWhatDoesNotApply()
{
    QFETCH(bool, hasVideo);
    QFETCH(int, chapters);
    QFETCH(bool, canLoop);
    QFETCH(QStringList, entries);

    QVERIFY(m_window.load(QStringLiteral("SettingsMenu { objectName: 'subject' }")));
    QObject *settingsMenu = m_window.subject();
    // Rows as the chapter model gives them.
    auto *list = new QStandardItemModel(settingsMenu);
    // QML looks up a row's data by role name, so the names have to be those the chapters menu
    // uses, "name" and "time".
    list->setItemRoleNames({{Qt::UserRole + 1, "name"}, {Qt::UserRole + 2, "time"}});
    for (int i = 0; i < chapters; ++i) {
        auto *row = new QStandardItem;
        row->setData(QStringLiteral("Part %1").arg(i + 1), Qt::UserRole + 1);
        row->setData(i * 60000, Qt::UserRole + 2);
        // The model takes ownership of the row and is itself a child of the menu, so all of it
        // goes when the document is unloaded.
        list->appendRow(row);
    }
    settingsMenu->setProperty("hasVideo", hasVideo);
    // With no chapters this is an empty model and not null, so the entry has to be hidden by the
    // number of rows.
    settingsMenu->setProperty("chapters", QVariant::fromValue<QObject *>(list));
    settingsMenu->setProperty("canLoop", canLoop);
    QVERIFY(QMetaObject::invokeMethod(settingsMenu, "open"));
    QTRY_VERIFY(settingsMenu->property("opened").toBool());

    QStringList shown;
    // Remembered by position because hidden entries shift it against the list of shown texts.
    int loopEntry = -1;
    // Up to the separator, which has no text.
    for (int i = 0; m_window.evaluate(QStringLiteral("itemAt(%1).text").arg(i)).isValid(); ++i) {
        const QString entry = QStringLiteral("itemAt(%1)").arg(i);
        const QString text = m_window.evaluate(entry + QStringLiteral(".text")).toString();
        // Both conditions count: an entry that is visible but has no height is not seen, and a
        // hidden one that kept its height would leave a gap.
        if (m_window.evaluate(entry + QStringLiteral(".visible && ") + entry + QStringLiteral(".height > 0")).toBool())
            shown.append(text);
        if (text == QLatin1String("Set loop start"))
            loopEntry = i;
    }
    QCOMPARE(shown, entries);
    // The loop's entry is there for all media, usable for those that can loop.
    QVERIFY(loopEntry >= 0);
    QCOMPARE(m_window.evaluate(QStringLiteral("itemAt(%1).enabled").arg(loopEntry)).toBool(), canLoop);
    // The menu is as tall as what it shows.
    const qreal shownHeight = m_window.evaluate(QStringLiteral("contentItem.contentHeight")).toReal();
    // The four extra heights cover the separator and what comes below it. With nothing loaded six
    // entries are shown, so the content must stay below ten times the height of the first.
    QVERIFY2(shownHeight < m_window.evaluate(QStringLiteral("itemAt(0).height")).toReal() * (entries.size() + 4),
             qPrintable(QString::number(shownHeight)));
}

int main(int argc, char *argv[])
{
    // Qt reads some application attributes only while the application object is being constructed,
    // so they are set before it.
    Orvella::ApplicationDelegate::initializeAttributes();
    QApplication application(argc, argv);
    tst_WindowComponents test;
    // The result is the number of failed tests, so the process ends with 0 only when all of them
    // pass.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowcomponents.moc"
