/*
 * Builds small QML documents from strings, drives the playlist-related components in them through
 * properties, invoked functions and simulated mouse and key events, and checks what they show and
 * which signals they send. Each test passes its QML text to load(), which puts it in a new window
 * and returns the object to test; the drawer tests go through openDrawer(), which also waits for
 * the drawer to be open and focused. The components report wishes by signal, so signal spies stand
 * where the application would listen. The window is held in a member and dropped after each test
 * or data row, so pointers taken from it must not outlive that run. One QML engine serves the
 * whole run.
 */
#include "mediaplayer.h"
#include "playlistentries.h"
#include "qmlmultimedia_plugin.h"
#include "componentimports.h"
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtGui/QFont>
#include <QtQml/QJSValue>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlProperty>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtQuickControls2/QQuickStyle>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

using Korvo::MediaPlayer;

namespace {

// A JavaScript array as QML hands it over.
QVariantList listOf(QVariant value)
{
    // Unwrapped first, so that a wrapped script array and a plain variant list both end up as the
    // same list of variants.
    if (value.userType() == qMetaTypeId<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    return value.toList();
}

// The order of the array is kept, so comparing the result with a list checks the order of the
// indexes as well as which ones are there.
QList<int> indexesOf(QVariant value)
{
    QList<int> indexes;
    for (const QVariant &index : listOf(std::move(value)))
        indexes.append(index.toInt());
    return indexes;
}

} // namespace

// The window's new pieces, each loaded alone in a window of its own, with
// the real media item where it needs one.
class tst_PlaylistComponents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test finds the slots by name: this one runs once before the others, and a slot ending in
    // _data fills the table for the slot of the same name without it.
    void initTestCase();
    // Runs after each test function and after each row of a data table, also when a check in it
    // has failed.
    void cleanup();

    void openLocationChecksTheForm_data();
    void openLocationChecksTheForm();
    void openLocationChoosesByEnter();
    void bufferingShowsOnlyALongWait();
    void liveStreamTime();
    void selection();
    void savePlaylist();
    void drawerMarksAndSelects();
    void drawerKeys();
    void drawerDrag_data();
    void drawerDrag();
    void drawerShuffleSaveClearAndRestore();
    void toolBarOfALiveStream();
    void recentFileNames_data();
    void recentFileNames();

private:
    // Loads `component` (its QML, with the id `piece`) in a window; returns
    // the piece.
    QObject *load(const QByteArray &component);
    // Null before load() has succeeded and after cleanup(), since the cast of a null pointer is
    // null.
    QQuickWindow *window() const { return qobject_cast<QQuickWindow *>(m_window.get()); }
    // The drawer `piece` with `count` entries ("Entry 1"...), open, with the
    // keyboard's focus.
    QObject *openDrawer(int count, int currentIndex = -1);
    // The drawer's row `index`, its labels, and its drag handle.
    QQuickItem *row(QObject *drawer, int index) const;
    static QList<QQuickItem *> labelsOf(QQuickItem *row);
    static QQuickItem *handleOf(QQuickItem *row);
    // The result is in scene coordinates, which is what the simulated mouse events for the window
    // take. Ask again after the layout has changed, as the point does not follow the item.
    QPoint centreOf(QQuickItem *item) const
    {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

    // Declared before the window on purpose: members are destroyed in reverse order, so what the
    // engine created goes before the engine.
    QQmlEngine m_engine;
    // Owns the root window and with it the piece under test. A further load() replaces it, and
    // pointers into the old window are then invalid.
    std::unique_ptr<QObject> m_window;
};

// The style has to be set before any QML that uses Qt Quick Controls is loaded; a later call has
// no effect on it. That is why this is done here and not in load().
void tst_PlaylistComponents::initTestCase()
{
    Korvo::Multimedia::initialize();
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void tst_PlaylistComponents::cleanup()
{
    // Without this the window of one row would stay open, and active, while the next row builds
    // its own.
    m_window.reset();
}

// Wraps the text in a visible 800 by 600 window and looks the piece up by object name, so the text
// must contain objectName: "piece". Without it the result is null even though the window was
// created.
QObject *tst_PlaylistComponents::load(const QByteArray &component)
{
    QQmlComponent loader(&m_engine);
    loader.setData("import QtQuick 2.12\nimport QtQuick.Window 2.12\nimport Korvo.Multimedia 1.0\n"
                   + componentImports() +
                   "Window { width: 800; height: 600; visible: true\n"
                   + component + "\n}\n",
                   QUrl(QStringLiteral("qrc:/tst_playlistcomponents.qml")));
    // The object is created right after the text is set, with no wait for loading, so what the
    // text imports has to be available at once. The created window does not depend on the local
    // component afterwards.
    m_window.reset(loader.create());
    if (!m_window) {
        // The caller's check can say no more than that the pointer is null; the reason, such as a
        // syntax error in the text, is in these messages.
        qWarning() << loader.errors();
        return nullptr;
    }
    return m_window->findChild<QObject *>(QStringLiteral("piece"));
}

// An empty location marks input the dialog must refuse; the test derives the state of the button
// and the number of signals from that.
void tst_PlaylistComponents::openLocationChecksTheForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("location");

    // The accepted rows also pin the clean-up: the space inside becomes %20, the leading space of
    // the next row is dropped, and a plain path turns into a file URL.
    QTest::newRow("stream") << QStringLiteral("http://example.com/a b.mp3") << QStringLiteral("http://example.com/a%20b.mp3");
    QTest::newRow("HLS") << QStringLiteral(" https://example.com/live/index.m3u8") << QStringLiteral("https://example.com/live/index.m3u8");
    QTest::newRow("path") << QStringLiteral("/srv/clip.mkv") << QStringLiteral("file:///srv/clip.mkv");
    // Text without a scheme is not completed by guessing one, so a host name alone is refused just
    // like an empty field.
    QTest::newRow("no scheme") << QStringLiteral("example.com/stream") << QString();
    QTest::newRow("other scheme") << QStringLiteral("screen://") << QString();
    QTest::newRow("nothing") << QString() << QString();
}

void tst_PlaylistComponents::openLocationChecksTheForm()
{
    QFETCH(QString, text);
    QFETCH(QString, location);

    // The function itself is handed over, not its result, so the dialog judges the text with the
    // real media item's rules.
    QObject *dialog = load("MediaPlayer { id: player }\nOpenLocationDialog { objectName: \"piece\"; locationOf: player.locationFromText }");
    QVERIFY(dialog);
    // The signal is declared in QML and has no C++ member to point to, hence the spy by signature.
    // The parameter types in it must match the QML declaration.
    QSignalSpy chosen(dialog, SIGNAL(locationChosen(QString)));
    QMetaObject::invokeMethod(dialog, "open");
    // A popup counts as opened once its enter transition is over, so this has to be waited for.
    QTRY_VERIFY(dialog->property("opened").toBool());
    dialog->setProperty("text", text);
    // Read back without waiting: the location and the button follow the text through bindings,
    // which are evaluated as the property is set.
    QCOMPARE(dialog->property("location").toString(), location);
    QCOMPARE(dialog->property("acceptable").toBool(), !location.isEmpty());

    // The open button is what the form allows.
    QObject *openButton = nullptr;
    // The control classes are private to Qt, so the button is recognised by its class name. The
    // text alone would not do, since a title or label could read the same.
    for (QObject *button : dialog->findChildren<QObject *>()) {
        if (button->inherits("QQuickButton") && button->property("text").toString() == QLatin1String("Open"))
            openButton = button;
    }
    QVERIFY(openButton);
    QCOMPARE(openButton->property("enabled").toBool(), !location.isEmpty());

    // Called for refused text too, past the disabled button: the function has to hold back by
    // itself, with no signal sent and the dialog left open.
    QMetaObject::invokeMethod(dialog, "choose");
    QCOMPARE(chosen.count(), location.isEmpty() ? 0 : 1);
    if (!location.isEmpty()) {
        QCOMPARE(chosen.at(0).at(0).toString(), location);
        // Closing may run an exit transition, so the dialog is given time to become invisible.
        QTRY_VERIFY(!dialog->property("visible").toBool());
    } else {
        QVERIFY(dialog->property("visible").toBool());
    }
}

// Takes the user's way, through real key events, where openLocationChecksTheForm() sets the text
// and calls the function directly.
void tst_PlaylistComponents::openLocationChoosesByEnter()
{
    QObject *dialog = load("MediaPlayer { id: player }\nOpenLocationDialog { objectName: \"piece\"; locationOf: player.locationFromText }");
    QVERIFY(dialog);
    auto *window = qobject_cast<QQuickWindow *>(m_window.get());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Activation is a request to the window system and is granted later, so the test waits for it
    // before any key is sent.
    window->requestActivate();
    QTRY_VERIFY(window->isActive());
    QSignalSpy chosen(dialog, SIGNAL(locationChosen(QString)));
    QMetaObject::invokeMethod(dialog, "open");
    QTRY_VERIFY(dialog->property("opened").toBool());
    // Typed into the field, which has the focus once the dialog is open.
    for (const char character : QByteArray("rtsp://10.0.0.1/cam"))
        QTest::keyClick(window, character);
    // The whole text is compared, so a first character lost because the field had no focus yet
    // would show here.
    QTRY_COMPARE(dialog->property("text").toString(), QStringLiteral("rtsp://10.0.0.1/cam"));
    QTest::keyClick(window, Qt::Key_Return);
    QTRY_COMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), QStringLiteral("rtsp://10.0.0.1/cam"));
    QTRY_VERIFY(!dialog->property("visible").toBool());
}

void tst_PlaylistComponents::bufferingShowsOnlyALongWait()
{
    // The delay is set here rather than left at its default, because the waits below are chosen
    // around 300 ms.
    QObject *indicator = load("BufferingIndicator { objectName: \"piece\"; delay: 300 }");
    QVERIFY(indicator);
    QVERIFY(!indicator->property("visible").toBool());

    // A wait shorter than the delay never shows.
    indicator->setProperty("buffering", true);
    QTest::qWait(100);
    indicator->setProperty("buffering", false);
    // This ends about 500 ms after the start, well past the delay of 300. A timer that was not
    // stopped when buffering ended at 100 ms would have shown the indicator by now.
    QTest::qWait(400);
    QVERIFY(!indicator->property("visible").toBool());

    indicator->setProperty("buffering", true);
    // The second wait starts its delay afresh, so nothing may show at the moment buffering begins.
    QVERIFY(!indicator->property("visible").toBool());
    QTRY_VERIFY(indicator->property("visible").toBool());
    // Until there is progress to report, the text says that it is connecting; 0.424 then reads as
    // 42 %, a whole number.
    QCOMPARE(indicator->property("text").toString(), QStringLiteral("Connecting..."));
    indicator->setProperty("progress", 0.424);
    QCOMPARE(indicator->property("text").toString(), QStringLiteral("Buffering 42 %"));
    // Done: it goes at once.
    indicator->setProperty("buffering", false);
    QVERIFY(!indicator->property("visible").toBool());
}

void tst_PlaylistComponents::liveStreamTime()
{
    // The formatter is replaced by one that puts "t" before the number, so the label reveals the
    // exact milliseconds it was given, whatever the real format looks like.
    QObject *live = load("LiveStreamTime { objectName: \"piece\"; time: 61500; formatTime: function(ms) { return \"t\" + ms } }");
    QVERIFY(live);
    const auto texts = [live] {
        QStringList result;
        // The labels are compared as a list, so the mark has to come before the time among the
        // children.
        for (QObject *label : live->findChildren<QObject *>()) {
            if (label->inherits("QQuickLabel"))
                result.append(label->property("text").toString());
        }
        return result;
    };
    QCOMPARE(texts(), (QStringList{QStringLiteral("Live"), QStringLiteral("t61500")}));
    // A time before the start reads as the start.
    live->setProperty("time", -5);
    QCOMPARE(texts(), (QStringList{QStringLiteral("Live"), QStringLiteral("t0")}));
}

// Works on the selection's logic alone, with no list or mouse: clicks are played by calling its
// function with an index and the keyboard modifiers.
void tst_PlaylistComponents::selection()
{
    QObject *selection = load("PlaylistSelection { objectName: \"piece\"; count: 6 }");
    QVERIFY(selection);
    const auto selected = [selection] {
        QList<int> indexes;
        for (const QVariant &index : listOf(selection->property("indexes")))
            indexes.append(index.toInt());
        return indexes;
    };
    const auto select = [selection](int index, int modifiers) {
        // Untyped parameters of a QML function are variants to the meta-object system; with plain
        // int arguments the call would not find the function.
        QMetaObject::invokeMethod(selection, "select", Q_ARG(QVariant, index), Q_ARG(QVariant, modifiers));
    };
    QSignalSpy removeRequested(selection, SIGNAL(removeRequested(QVariant)));
    QSignalSpy moveRequested(selection, SIGNAL(moveRequested(int, int)));

    select(2, Qt::NoModifier);
    QCOMPARE(selected(), QList<int>{2});
    select(4, Qt::ControlModifier);
    select(0, Qt::ControlModifier);
    // The indexes come sorted, not in the order of the clicks: 2, 4, 0 gives 0, 2, 4. Ctrl on an
    // entry already selected takes it out again.
    QCOMPARE(selected(), (QList<int>{0, 2, 4}));
    select(2, Qt::ControlModifier);
    QCOMPARE(selected(), (QList<int>{0, 4}));
    // A run from the last entry clicked.
    select(1, Qt::NoModifier);
    select(3, Qt::ShiftModifier);
    QCOMPARE(selected(), (QList<int>{1, 2, 3}));
    // The run still starts at entry 1, the last one clicked without Shift, and replaces the run
    // before it: 1 to 3 becomes 0 to 1.
    select(0, Qt::ShiftModifier);
    QCOMPARE(selected(), (QList<int>{0, 1}));
    // With six entries the last index is 5, so 9 is ignored and the selection stays as it was.
    select(9, Qt::NoModifier);
    QCOMPARE(selected(), (QList<int>{0, 1}));

    // Several selected move nowhere; Delete asks for all of them to go.
    QMetaObject::invokeMethod(selection, "moveSelected", Q_ARG(QVariant, 1));
    QCOMPARE(moveRequested.count(), 0);
    QMetaObject::invokeMethod(selection, "removeSelected");
    QCOMPARE(removeRequested.count(), 1);
    QCOMPARE(listOf(removeRequested.at(0).at(0)), (QVariantList{0, 1}));
    // The selection empties itself once it has asked. Asking again with nothing selected sends no
    // signal, so the count stays at one.
    QCOMPARE(selected(), QList<int>());
    QMetaObject::invokeMethod(selection, "removeSelected");
    QCOMPARE(removeRequested.count(), 1);

    // One selected moves with it, but not past either end.
    select(1, Qt::NoModifier);
    QMetaObject::invokeMethod(selection, "moveSelected", Q_ARG(QVariant, -1));
    QCOMPARE(moveRequested.count(), 1);
    QCOMPARE(moveRequested.at(0).at(0).toInt(), 1);
    QCOMPARE(moveRequested.at(0).at(1).toInt(), 0);
    // The selection follows to the new place by itself, with nothing but a spy listening to the
    // request. The next step up from 0 would leave the list and is not asked for.
    QCOMPARE(selected(), QList<int>{0});
    QMetaObject::invokeMethod(selection, "moveSelected", Q_ARG(QVariant, -1));
    QCOMPARE(moveRequested.count(), 1);

    // A shorter playlist drops what lies past its end.
    select(5, Qt::NoModifier);
    select(2, Qt::ControlModifier);
    selection->setProperty("count", 4);
    // With four entries left the valid indexes are 0 to 3, so 5 is dropped while 2 stays.
    QCOMPARE(selected(), QList<int>{2});
}

// Runs the whole round trip: the dialog asks by signal, the media item writes the file, and a
// failure comes back through the media item's own signal to be shown.
void tst_PlaylistComponents::savePlaylist()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Wired to the media item as the window wires it.
    QObject *flow = load("MediaPlayer { id: player }\n"
                         "SavePlaylistDialog { id: flow; objectName: \"piece\"; anchors.fill: parent\n"
                         "    onSaveRequested: player.savePlaylist(path)\n"
                         "    Connections { target: player\n"
                         "        function onPlaylistSaveFailed(path, reason) { flow.showFailure(path, reason) } } }");
    QVERIFY(flow);
    auto *player = m_window->findChild<MediaPlayer *>();
    QVERIFY(player);
    player->appendMedia(QUrl::fromLocalFile(TestMedia::tone()).toString());
    // Waited for because the title is written into the file below; saving earlier could miss it.
    QTRY_COMPARE(player->playlist(), QStringList{QStringLiteral("Tone")});
    QSignalSpy requested(flow, SIGNAL(saveRequested(QString)));

    // The file dialog's choice, without the type: it gets it.
    const QString chosen = QUrl::fromLocalFile(QDir(dir.path()).filePath(QStringLiteral("mine"))).toString();
    QMetaObject::invokeMethod(flow, "save", Q_ARG(QVariant, chosen));
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.at(0).at(0).toString(), chosen + QStringLiteral(".m3u8"));
    // Read right after the call, so the file has to be written by the time the save function
    // returns.
    QFile file(QDir(dir.path()).filePath(QStringLiteral("mine.m3u8")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The entry's line carries its length in seconds and its title, here 5 and Tone.
    QVERIFY(file.readAll().startsWith("#EXTM3U\n#EXTINF:5,Tone\n"));
    QCOMPARE(flow->property("errorText").toString(), QString());
    // A name that has the type keeps it as it is.
    QMetaObject::invokeMethod(flow, "save", Q_ARG(QVariant, QString(chosen + QStringLiteral(".M3U8"))));
    // The type is compared without regard to case, so no second one is added to .M3U8.
    QCOMPARE(requested.at(1).at(0).toString(), chosen + QStringLiteral(".M3U8"));

    // A failure is said, with the reason.
    const QString under = QDir(dir.path()).filePath(QStringLiteral("mine.m3u8/inside.m3u8"));
    QMetaObject::invokeMethod(flow, "save", Q_ARG(QVariant, QUrl::fromLocalFile(under).toString()));
    // The request is still sent for a path that cannot work; it is the media item that finds out.
    QCOMPARE(requested.count(), 3);
    const QString error = flow->property("errorText").toString();
    // Just the start is compared, because the reason that follows is not fixed here. The path is
    // shown as a plain path in the platform's style, though a URL was handed in.
    QVERIFY2(error.startsWith(QStringLiteral("The playlist could not be saved to %1: ").arg(QDir::toNativeSeparators(under))),
             qPrintable(error));
    QObject *errorDialog = nullptr;
    for (QObject *child : flow->findChildren<QObject *>()) {
        if (child->inherits("QQuickDialog"))
            errorDialog = child;
    }
    QVERIFY(errorDialog);
    QTRY_VERIFY(errorDialog->property("visible").toBool());
    QVERIFY(flow->property("showing").toBool());

    // The next save asked for takes the failure away.
    QMetaObject::invokeMethod(flow, "save", Q_ARG(QVariant, chosen));
    // The text is cleared at once, while the dialog takes its time to close, hence the wait in the
    // next check.
    QCOMPARE(flow->property("errorText").toString(), QString());
    QTRY_VERIFY(!errorDialog->property("visible").toBool());
}

// Returns null as soon as a step fails, so callers must check the result. Indexes count from 0
// while the names count from 1, and a current index of -1 means that no entry plays.
QObject *tst_PlaylistComponents::openDrawer(int count, int currentIndex)
{
    QStringList entries;
    for (int index = 1; index <= count; ++index)
        entries.append(QStringLiteral("Entry %1").arg(index));
    QObject *drawer = load("PlaylistDrawer { objectName: \"piece\"; height: parent.height }");
    if (!drawer || !QTest::qWaitForWindowExposed(window()))
        return nullptr;
    window()->requestActivate();
    if (!QTest::qWaitForWindowActive(window()))
        return nullptr;
    // The entries are parented to the drawer and so live as long as it does. They are wrapped as a
    // plain QObject pointer, the type in which the tests read the property back.
    drawer->setProperty("model", QVariant::fromValue<QObject *>(new PlaylistEntries(entries, currentIndex, drawer)));
    drawer->setProperty("currentIndex", currentIndex);
    QMetaObject::invokeMethod(drawer, "open");
    // At position 1 the drawer has slid in completely; before that the rows are still moving and a
    // click at a computed point could miss.
    if (!QTest::qWaitFor([drawer] { return drawer->property("position").toReal() >= 1.0; }))
        return nullptr;
    auto *view = drawer->property("view").value<QQuickItem *>();
    // Key events go to the focused item, so the keys in the tests would be lost before the list
    // has the focus.
    if (!view || !QTest::qWaitFor([view] { return view->hasActiveFocus(); }))
        return nullptr;
    return drawer;
}

// Null for a row the list has not created yet, so tests wait for the last row before they use the
// others. Rows are looked up again each time, as a list may replace them.
QQuickItem *tst_PlaylistComponents::row(QObject *drawer, int index) const
{
    auto *view = drawer->property("view").value<QQuickItem *>();
    QQuickItem *entry = nullptr;
    QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, entry), Q_ARG(int, index));
    return entry;
}

// The order matters to callers: drawerMarksAndSelects() takes the second label of a row as the one
// set in bold.
QList<QQuickItem *> tst_PlaylistComponents::labelsOf(QQuickItem *row)
{
    QList<QQuickItem *> labels;
    for (QQuickItem *item : row->findChildren<QQuickItem *>()) {
        if (item->inherits("QQuickLabel"))
            labels.append(item);
    }
    return labels;
}

QQuickItem *tst_PlaylistComponents::handleOf(QQuickItem *row)
{
    // The first mouse area within the row's own: the one that fills it
    // takes the clicks, the handle sits at its left.
    for (QQuickItem *item : row->findChildren<QQuickItem *>()) {
        // The two are told apart by size, so the handle has to stay narrower than half the row.
        if (item->inherits("QQuickMouseArea") && item->width() < row->width() / 2)
            return item;
    }
    return nullptr;
}

void tst_PlaylistComponents::drawerMarksAndSelects()
{
    QObject *drawer = openDrawer(5, 2);
    QVERIFY(drawer);
    // marked() goes through all five rows without checking for null, so the last one has to exist
    // first.
    QTRY_VERIFY(row(drawer, 4));
    QSignalSpy chosen(drawer, SIGNAL(entryChosen(int)));
    QSignalSpy removed(drawer, SIGNAL(entriesRemoved(QVariant)));

    // The entry that plays is marked, in bold, and followed as it changes.
    const auto marked = [&] {
        QList<int> rows;
        for (int index = 0; index < 5; ++index) {
            if (labelsOf(row(drawer, index)).at(1)->property("font").value<QFont>().bold())
                rows.append(index);
        }
        return rows;
    };
    QCOMPARE(marked(), QList<int>{2});
    // The current entry is held in two places, the model and the drawer, and both are set so that
    // they agree. The cast relies on the model being the one openDrawer() put in.
    const auto setCurrent = [drawer](int index) {
        static_cast<PlaylistEntries *>(drawer->property("model").value<QObject *>())->setCurrent(index);
        drawer->setProperty("currentIndex", index);
    };
    setCurrent(4);
    QCOMPARE(marked(), QList<int>{4});
    setCurrent(-1);
    QCOMPARE(marked(), QList<int>());

    // Ctrl and Shift with a click select, and choose nothing; the rows
    // selected are highlighted.
    QTest::mouseClick(window(), Qt::LeftButton, Qt::ControlModifier, centreOf(row(drawer, 1)));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::ControlModifier, centreOf(row(drawer, 3)));
    QCOMPARE(indexesOf(drawer->property("selection").value<QObject *>()->property("indexes")), (QList<int>{1, 3}));
    QVERIFY(row(drawer, 1)->property("highlighted").toBool());
    QVERIFY(!row(drawer, 2)->property("highlighted").toBool());
    QTest::mouseClick(window(), Qt::LeftButton, Qt::ShiftModifier, centreOf(row(drawer, 4)));
    // The run starts at row 3, the last one clicked with Ctrl, and replaces the selection of 1 and
    // 3.
    QCOMPARE(indexesOf(drawer->property("selection").value<QObject *>()->property("indexes")), (QList<int>{3, 4}));
    QVERIFY(chosen.isEmpty());
    QVERIFY(drawer->property("visible").toBool());

    // Delete asks for all of them to go.
    QTest::keyClick(window(), Qt::Key_Delete);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(indexesOf(removed.at(0).at(0)), (QList<int>{3, 4}));
    QCOMPARE(indexesOf(drawer->property("selection").value<QObject *>()->property("indexes")), QList<int>());

    // A plain click chooses the entry and closes the drawer; closed, it
    // forgets what was selected.
    QTest::mouseClick(window(), Qt::LeftButton, Qt::ControlModifier, centreOf(row(drawer, 0)));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centreOf(row(drawer, 2)));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 2);
    // The drawer slides out before it becomes invisible; the selection is read after that.
    QTRY_VERIFY(!drawer->property("visible").toBool());
    QCOMPARE(indexesOf(drawer->property("selection").value<QObject *>()->property("indexes")), QList<int>());
}

// Follows one selection through a chain of keys, so each check builds on the state left by the
// keys before it.
void tst_PlaylistComponents::drawerKeys()
{
    QObject *drawer = openDrawer(4, 1);
    QVERIFY(drawer);
    QObject *selection = drawer->property("selection").value<QObject *>();
    QSignalSpy moved(drawer, SIGNAL(entryMoved(int, int)));
    QSignalSpy removed(drawer, SIGNAL(entriesRemoved(QVariant)));
    QSignalSpy chosen(drawer, SIGNAL(entryChosen(int)));
    const auto selected = [selection] { return indexesOf(selection->property("indexes")); };

    // The first step selects the entry that plays, the next ones go on from
    // there, no further than the ends.
    QTest::keyClick(window(), Qt::Key_Down);
    QCOMPARE(selected(), QList<int>{1});
    QTest::keyClick(window(), Qt::Key_Down);
    QTest::keyClick(window(), Qt::Key_Down);
    QTest::keyClick(window(), Qt::Key_Down);
    // Of the three presses the first goes from 1 to 2, the second to 3, and the third has no
    // further row to go to.
    QCOMPARE(selected(), QList<int>{3});
    QTest::keyClick(window(), Qt::Key_Up);
    QCOMPARE(selected(), QList<int>{2});

    // Ctrl+Up and Ctrl+Down move the one selected, and it stays selected.
    QTest::keyClick(window(), Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), 2);
    QCOMPARE(moved.at(0).at(1).toInt(), 1);
    QCOMPARE(selected(), QList<int>{1});
    QTest::keyClick(window(), Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.at(1).at(0).toInt(), 1);
    // The second move starts at 1, where the first one ended, which shows that the selection went
    // along with the entry.
    QCOMPARE(moved.at(1).at(1).toInt(), 2);

    // Shift and the arrows select a run; several selected do not move.
    QTest::keyClick(window(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(selected(), (QList<int>{2, 3}));
    QTest::keyClick(window(), Qt::Key_Down, Qt::ControlModifier);
    // Still the two moves from before: Ctrl+Down with rows 2 and 3 selected asks for nothing.
    QCOMPARE(moved.count(), 2);
    QTest::keyClick(window(), Qt::Key_Delete);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(indexesOf(removed.at(0).at(0)), (QList<int>{2, 3}));

    // Enter plays the one selected.
    QTest::keyClick(window(), Qt::Key_Up);
    QVERIFY(chosen.isEmpty());
    // After the removal the test does not fix which entry Up lands on. It requires that there is
    // exactly one, reads it, and expects Enter to choose that same entry.
    QCOMPARE(selected().size(), 1);
    const int entry = selected().constFirst();
    QTest::keyClick(window(), Qt::Key_Return);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), entry);
    QTRY_VERIFY(!drawer->property("visible").toBool());
}

void tst_PlaylistComponents::drawerDrag_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("onto");  // the row the pointer is let go over; -1 below the last
    QTest::addColumn<int>("to");    // -1: no move

    // The target is the index the entry has after the move: row 1 dropped on row 3 becomes row 3.
    QTest::newRow("down") << 1 << 3 << 3;
    QTest::newRow("up to the top") << 4 << 0 << 0;
    QTest::newRow("onto itself") << 2 << 2 << -1;
    // Let go in the empty space under five rows, the entry goes to the end, which is index 4.
    QTest::newRow("below the last") << 0 << -1 << 4;
}

void tst_PlaylistComponents::drawerDrag()
{
    QFETCH(int, from);
    QFETCH(int, onto);
    QFETCH(int, to);

    QObject *drawer = openDrawer(5, 2);
    QVERIFY(drawer);
    QTRY_VERIFY(row(drawer, 4));
    QSignalSpy moved(drawer, SIGNAL(entryMoved(int, int)));
    QSignalSpy chosen(drawer, SIGNAL(entryChosen(int)));
    QQuickItem *handle = handleOf(row(drawer, from));
    QVERIFY(handle);
    auto *view = drawer->property("view").value<QQuickItem *>();
    const QPoint start = centreOf(handle);
    // The pointer keeps its x, so the drag is purely vertical. Below the last row means 30 pixels
    // above the lower edge of the list, which the five rows must leave free.
    const QPoint end = onto >= 0 ? QPoint(start.x(), centreOf(row(drawer, onto)).y())
                                 : QPoint(start.x(), view->mapToScene(QPointF(0, view->height() - 30)).toPoint().y());

    // The pointer comes over the row first, as a hand's does: the row's own
    // close button shows then and takes its place.
    QTest::mouseMove(window(), start);
    // Waits until the row has noticed the pointer, so that the press hits the handle in the layout
    // the row has while hovered.
    QTRY_VERIFY(row(drawer, from)->property("hovered").toBool());
    QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, start);
    // The way is cut into eight moves, as a drag is made of many small ones. The eighth lands
    // exactly on the end point, where the button is released later.
    for (int step = 1; step <= 8; ++step)
        QTest::mouseMove(window(), start + (end - start) * step / 8);
    // While dragged, the row is dimmed and a line shows where it would go.
    QCOMPARE(row(drawer, from)->opacity(), 0.5);
    QQuickItem *marker = nullptr;
    // The line is recognised by its shape, a rectangle two pixels high directly under the list. A
    // change of its height has to be made here too.
    for (QQuickItem *item : view->childItems()) {
        if (item->inherits("QQuickRectangle") && item->height() == 2)
            marker = item;
    }
    QVERIFY(marker);
    QCOMPARE(marker->isVisible(), to >= 0);
    if (to >= 0) {
        QQuickItem *target = row(drawer, to);
        // Moving down, the entry lands after the target, so the line is at the target's lower
        // edge; moving up, at the upper edge. For 1 to 3 it is the bottom of row 3, for 4 to 0 the
        // top of row 0.
        const qreal edge = target->mapToItem(view, QPointF(0, to > from ? target->height() : 0)).y();
        // Adding 1 gives the middle of the two-pixel line, which may be off by one pixel at most.
        QVERIFY2(qAbs(marker->y() + 1 - edge) <= 1, qPrintable(QStringLiteral("%1 / %2").arg(marker->y()).arg(edge)));
    }
    QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, end);

    // Letting go after a drag must not count as a click on the row, which would choose the entry
    // and close the drawer.
    QVERIFY(chosen.isEmpty());
    QVERIFY(drawer->property("visible").toBool());
    QCOMPARE(row(drawer, from)->opacity(), 1.0);
    QVERIFY(!marker->isVisible());
    // The rest is about an entry that has moved, so the row dropped onto itself ends here.
    if (to < 0) {
        QCOMPARE(moved.count(), 0);
        return;
    }
    // One request for the whole drag, not one for each row passed on the way.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(moved.at(0).at(0).toInt(), from);
    QCOMPARE(moved.at(0).at(1).toInt(), to);
    // The entry moved is the one selected, for the keys that follow, but
    // not marked: nothing is left lit where the pointer was.
    QCOMPARE(indexesOf(drawer->property("selection").value<QObject *>()->property("indexes")), QList<int>{to});
    QTRY_VERIFY(row(drawer, to));
    QVERIFY(!row(drawer, to)->property("highlighted").toBool());
    // The keys move it on, and then it shows which entry they move.
    const int step = to > 0 ? -1 : 1;
    QTest::keyClick(window(), step < 0 ? Qt::Key_Up : Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(moved.count(), 2);
    QCOMPARE(moved.at(1).at(0).toInt(), to);
    QCOMPARE(moved.at(1).at(1).toInt(), to + step);
    QTRY_VERIFY(row(drawer, to + step)->property("highlighted").toBool());
}

void tst_PlaylistComponents::drawerShuffleSaveClearAndRestore()
{
    // Starts with no entries, so that the buttons can be seen both disabled and enabled in one
    // drawer.
    QObject *drawer = openDrawer(0);
    QVERIFY(drawer);
    const auto button = [drawer](const char *property, const QString &value) {
        for (QQuickItem *item : drawer->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickAbstractButton") && item->isVisible()
                && QQmlProperty::read(item, QLatin1String(property)).toString() == value)
                return item;
        }
        // The cast gives both returns of the lambda the same type, which its deduced return type
        // needs.
        return static_cast<QQuickItem *>(nullptr);
    };
    QQuickItem *shuffle = button("icon.name", QStringLiteral("shuffle"));
    QQuickItem *save = button("text", QStringLiteral("Save playlist..."));
    QQuickItem *clear = button("text", QStringLiteral("Clear"));
    QQuickItem *restore = button("text", QStringLiteral("Restore the last playlist"));
    QVERIFY(shuffle && save && clear && restore);
    QSignalSpy shuffleToggled(drawer, SIGNAL(shuffleToggled(bool)));
    QSignalSpy saveRequested(drawer, SIGNAL(saveRequested()));
    QSignalSpy clearRequested(drawer, SIGNAL(clearRequested()));
    QSignalSpy restoreToggled(drawer, SIGNAL(restoreLastPlaylistToggled(bool)));

    // Nothing to save or clear in an empty playlist.
    QVERIFY(!save->isEnabled() && !clear->isEnabled());
    // The former model stays a child of the drawer and goes with it, so it needs no delete here.
    drawer->setProperty("model", QVariant::fromValue<QObject *>(
                                     new PlaylistEntries({QStringLiteral("One"), QStringLiteral("Two")}, -1, drawer)));
    QVERIFY(save->isEnabled() && clear->isEnabled());
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centreOf(save));
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centreOf(clear));
    // Both buttons merely ask: each click gives one signal, and the test itself leaves the
    // playlist as it is.
    QCOMPARE(saveRequested.count(), 1);
    QCOMPARE(clearRequested.count(), 1);

    // The toggles report the user's click and show what they are given.
    QVERIFY(!shuffle->property("checked").toBool());
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centreOf(shuffle));
    QCOMPARE(shuffleToggled.count(), 1);
    QCOMPARE(shuffleToggled.at(0).at(0).toBool(), true);
    drawer->setProperty("shuffle", false);
    // The button shows the drawer's property and not the last click: the click asked for true, the
    // property says false, and the button is unchecked.
    QVERIFY(!shuffle->property("checked").toBool());
    drawer->setProperty("shuffle", true);
    QVERIFY(shuffle->property("checked").toBool());
    // Setting the property must not send the signal. Otherwise a listener that answers the signal
    // by setting the property would be called again for its own change.
    QCOMPARE(shuffleToggled.count(), 1);

    QVERIFY(!restore->property("checked").toBool());
    QTest::mouseClick(window(), Qt::LeftButton, Qt::NoModifier, centreOf(restore));
    QCOMPARE(restoreToggled.count(), 1);
    QCOMPARE(restoreToggled.at(0).at(0).toBool(), true);
    drawer->setProperty("restoreLastPlaylist", true);
    QVERIFY(restore->property("checked").toBool());
    // Unlike choosing an entry, none of these clicks closes the drawer.
    QVERIFY(drawer->property("visible").toBool());
}

void tst_PlaylistComponents::toolBarOfALiveStream()
{
    // The values are given directly and the text contains no media item, so what the bar shows
    // depends on these properties alone.
    QObject *toolBar = load("PlayerToolBar { objectName: \"piece\"; width: parent.width; anchors.bottom: parent.bottom\n"
                            "    source: \"http://127.0.0.1/live.m3u8\"; time: 75000; duration: 0\n"
                            "    formatTime: function(ms) { return \"t\" + ms } }");
    QVERIFY(toolBar);
    auto *bar = qobject_cast<QQuickItem *>(toolBar);
    auto *seekBar = toolBar->property("seekBar").value<QQuickItem *>();
    auto *live = toolBar->property("liveStreamTime").value<QQuickItem *>();
    QVERIFY(bar && seekBar && live);
    QTRY_VERIFY(bar->height() > 0);
    const qreal height = bar->height();
    // A duration of 0 does not hide the seek bar by itself; the change comes with the live
    // property below.
    QVERIFY(seekBar->isVisible());
    QVERIFY(!live->isVisible());

    // Live: the time it has played, and no seek bar; the bar keeps its height.
    toolBar->setProperty("live", true);
    QVERIFY(!seekBar->isVisible());
    QVERIFY(live->isVisible());
    QCOMPARE(live->property("time").toReal(), 75000.0);
    // The height settles when the layout is next done, so the comparison waits for it. It has to
    // match the one taken before the stream went live.
    QTRY_COMPARE(bar->height(), height);
    toolBar->setProperty("live", false);
    QVERIFY(seekBar->isVisible());
    QVERIFY(!live->isVisible());
}

// Addresses show the last part of the path with the host in brackets; local files show just the
// file name.
void tst_PlaylistComponents::recentFileNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");

    QTest::newRow("path") << QStringLiteral("/music/An Album/01 Song.ogg") << QStringLiteral("01 Song.ogg");
    // Backslashes separate the parts on every platform, so this row is not limited to Windows.
    QTest::newRow("Windows path") << QStringLiteral("C:\\Music\\song.mp3") << QStringLiteral("song.mp3");
    QTest::newRow("address") << QStringLiteral("https://example.com/live/index.m3u8")
                             << QStringLiteral("index.m3u8 (example.com)");
    // The query has to go before the last slash is looked for, or the name would be "y". The port
    // stays with the host, and %20 is shown as a space.
    QTest::newRow("address with a port and a query") << QStringLiteral("http://127.0.0.1:8080/a%20b.mp3?x=/y")
                                                     << QStringLiteral("a b.mp3 (127.0.0.1:8080)");
    QTest::newRow("address of a host alone") << QStringLiteral("http://radio.example.com/")
                                             << QStringLiteral("radio.example.com");
    // The slash at the end leaves no empty name: the part before it is used.
    QTest::newRow("address ending in a slash") << QStringLiteral("rtsp://10.0.0.1/cam/")
                                               << QStringLiteral("cam (10.0.0.1)");
    // The user name is left out of the host that is shown.
    QTest::newRow("user name") << QStringLiteral("ftp://user@files.example.com/clip.mkv")
                               << QStringLiteral("clip.mkv (files.example.com)");
    // With neither a path nor a host, the port is all there is to show.
    QTest::newRow("port to listen on") << QStringLiteral("udp://@:1234") << QStringLiteral(":1234");
}

void tst_PlaylistComponents::recentFileNames()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QObject *menu = load("RecentFilesMenu { objectName: \"piece\" }");
    QVERIFY(menu);
    QVariant shown;
    // The result comes back as a variant, the return type of an untyped QML function. The call
    // itself is checked too, as it yields false when no function of that name and signature
    // exists.
    QVERIFY(QMetaObject::invokeMethod(menu, "fileName", Q_RETURN_ARG(QVariant, shown), Q_ARG(QVariant, source)));
    QCOMPARE(shown.toString(), name);
}

// Provides the main function with an application object, which the windows need, and runs the
// slots. The generated moc code is included below it because the class is declared in this source
// file and not in a header.
QTEST_MAIN(tst_PlaylistComponents)
#include "tst_playlistcomponents.moc"
