// The window's components for chapters, the A-B loop, the picture's aspect
// and zoom and deinterlacing, each loaded alone from the compiled document's
// resources, given what it shows and driven as the window would drive it.

#include "componentimports.h"
#include "qmlmultimedia_plugin.h"

#include <QtCore/QScopedPointer>
#include <QtGui/QStandardItemModel>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlContext>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExpression>
#include <QtQuick/QQuickItem>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

namespace {

// The MediaPlayer enumerations' values, as the components use them.
enum { AutomaticAspect, Aspect16x9, Aspect4x3, Aspect185x100, Aspect235x100, SquarePixels };
// The order matters: each value is also the row of its entry in the zoom menu and the number that
// zoomChosen reports, so Zoom200, being 4, is the last of five entries.
enum { ZoomFit, ZoomFill, Zoom50, Zoom100, Zoom200 };
// These are rows of the deinterlacing menu and values of its mode property at once, so a new mode
// must be added at the same place here and in the menu.
enum { DeinterlacingOff, DeinterlacingAutomatic, DeinterlacingOn };

} // namespace

// The tests share one QML engine but no component: each creates its own instance, so a property
// changed in one test is not seen by the next. They set properties, emit signals by name and read
// the results back, without a window being shown. A slot whose name ends in _data fills the table
// of rows for the slot it is named after, which then runs once for each row.
class tst_MediaComponents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void chaptersMenu();
    void chaptersMenuWithoutChapters();
    void videoMenuChoices();
    void videoMenuKeysCycle_data();
    void videoMenuKeysCycle();
    void deinterlacingMenu();
    void loopMenuItem_data();
    void loopMenuItem();
    void loopNotice_data();
    void loopNotice();
    void seekBarMarks_data();
    void seekBarMarks();

private:
    // An instance of `qml`, a document beside the components.
    QObject *create(const QByteArray &qml);
    QVariant evaluate(QObject *scope, const QString &code);
    // The menu's items (a submenu's title item included), in order.
    QList<QObject *> items(QObject *menu);

    // One engine serves every component, and its root context is the one that evaluate() works in.
    QQmlEngine m_engine;
    QList<QObject *> m_created;
};

void tst_MediaComponents::initTestCase()
{
    // Qt Test calls initTestCase before the first test, so this is done before any component is
    // created.
    Korvo::Multimedia::initialize();
}

// Compiles the text and returns the object at its root, or null after printing the errors. Callers
// check the pointer with QVERIFY before using it, so a component that does not load fails its own
// test rather than crashing the run.
QObject *tst_MediaComponents::create(const QByteArray &qml)
{
    QQmlComponent component(&m_engine);
    // The document exists in memory only. Its URL matters all the same: QML looks for a type such
    // as ChaptersMenu in the directory of the document that names it, here qrc:/qml/.
    component.setData(componentImports() + qml, QUrl(QStringLiteral("qrc:/qml/tst_mediacomponents.qml")));
    QObject *object = component.create();
    if (!object) {
        qWarning() << component.errors();
        return nullptr;
    }
    // The caller of QQmlComponent::create() owns the object. Parented to the test object, it needs
    // no deletion in the tests and stays alive however a test returns, including early from a
    // failed check.
    object->setParent(this);
    return object;
}

// Runs the code with `scope` as its scope object, so that a bare `icon.name` or `nextAspect(2)`
// means that object's own member. This reaches grouped properties and JavaScript functions, which
// QObject::property() does not. A failing expression gives an invalid QVariant and a warning that
// says why.
QVariant tst_MediaComponents::evaluate(QObject *scope, const QString &code)
{
    QQmlExpression expression(m_engine.rootContext(), scope, code);
    const QVariant result = expression.evaluate();
    if (expression.hasError())
        qWarning() << expression.error();
    return result;
}

// Works through the meta-object because the menu's C++ class is not part of Qt's public headers. A
// submenu counts as one entry here, its title item; its own items are had by calling this again on
// the submenu.
QList<QObject *> tst_MediaComponents::items(QObject *menu)
{
    QList<QObject *> result;
    const int count = menu->property("count").toInt();
    for (int index = 0; index < count; ++index) {
        QQuickItem *item = nullptr;
        // The return type has to be spelled as the method declares it, or invokeMethod refuses the
        // call and leaves the item null.
        QMetaObject::invokeMethod(menu, "itemAt", Q_RETURN_ARG(QQuickItem *, item), Q_ARG(int, index));
        result.append(item);
    }
    return result;
}

// Builds a menu of three chapters and checks its texts, its mark, what a choice reports and how it
// follows a changed list. formatTime is replaced with a plain function, so the texts show the very
// milliseconds that were handed over.
void tst_MediaComponents::chaptersMenu()
{
    QObject *menu = create(R"(
        import QtQuick 2.12
        ChaptersMenu {
            chapters: ListModel {
                ListElement { name: "Opening"; time: 0 }
                ListElement { name: ""; time: 4000 }
                ListElement { name: " Ending "; time: 8000 }
            }
            currentChapter: 1
            formatTime: function(ms) { return "at " + ms }
        }
    )");
    QVERIFY(menu);
    QVERIFY(menu->property("enabled").toBool());
    QList<QObject *> entries = items(menu);
    QCOMPARE(entries.size(), 3);
    // Each by its name (an unnamed one by its number) and its start.
    QCOMPARE(entries.at(0)->property("text").toString(), QStringLiteral("Opening  \u00b7  at 0"));
    // The number is the row plus one: the empty name is in row 1, so the entry reads "Chapter 2".
    QCOMPARE(entries.at(1)->property("text").toString(), QStringLiteral("Chapter 2  \u00b7  at 4000"));
    // The name is stored as " Ending " and shown without its outer spaces.
    QCOMPARE(entries.at(2)->property("text").toString(), QStringLiteral("Ending  \u00b7  at 8000"));
    // The one playing is marked, and follows the media.
    QCOMPARE(evaluate(entries.at(1), QStringLiteral("icon.name")).toString(), QStringLiteral("radio_button_checked"));
    QCOMPARE(evaluate(entries.at(0), QStringLiteral("icon.name")).toString(), QStringLiteral("radio_button_unchecked"));
    // Only the property changes here; both the newly marked entry and the one that loses its mark
    // must follow it by themselves.
    menu->setProperty("currentChapter", 2);
    QCOMPARE(evaluate(entries.at(2), QStringLiteral("icon.name")).toString(), QStringLiteral("radio_button_checked"));
    QCOMPARE(evaluate(entries.at(1), QStringLiteral("icon.name")).toString(), QStringLiteral("radio_button_unchecked"));

    // A choice reports its place in the list; the check waits for the media.
    QSignalSpy chosen(menu, SIGNAL(chapterChosen(int)));
    // Invoking a signal by name emits it. The entry's handler therefore runs at once, with no menu
    // open and no mouse, and the spy can be read on the next line.
    QMetaObject::invokeMethod(entries.at(0), "triggered");
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 0);
    // Row 0 was chosen but currentChapter is still 2, so the mark has to stay on row 2 until that
    // property changes.
    QCOMPARE(evaluate(entries.at(2), QStringLiteral("icon.name")).toString(), QStringLiteral("radio_button_checked"));

    // Another entry's chapters replace the list.
    evaluate(menu, QStringLiteral("chapters.clear(); chapters.append([{ name: 'One', time: 0 }, "
                                  "{ name: 'Two', time: 60000 }])"));
    // The items behind the old pointers went with their cleared rows, so the list has to be
    // fetched again before anything is read from it.
    entries = items(menu);
    QCOMPARE(entries.size(), 2);
    QCOMPARE(entries.at(1)->property("text").toString(), QStringLiteral("Two  \u00b7  at 60000"));
}

// With no chapters given the menu must still load, but empty and disabled, so that it cannot be
// opened to show nothing.
void tst_MediaComponents::chaptersMenuWithoutChapters()
{
    QObject *menu = create("import QtQuick 2.12\nChaptersMenu {}\n");
    QVERIFY(menu);
    QCOMPARE(items(menu).size(), 0);
    QVERIFY(!menu->property("enabled").toBool());
}

void tst_MediaComponents::videoMenuChoices()
{
    // Aspect 2 is Aspect4x3 and zoom 1 is ZoomFill. Neither is the first of its list, so a mark
    // that simply sat on the first entry would be noticed.
    QObject *menu = create("import QtQuick 2.12\nVideoMenu { aspect: 2; zoom: 1 }\n");
    QVERIFY(menu);
    const QList<QObject *> submenus = items(menu);
    QCOMPARE(submenus.size(), 2);
    // What items() returns for this menu are the two title items; the menu that holds the choices
    // is each title's subMenu.
    QObject *aspects = evaluate(submenus.at(0), QStringLiteral("subMenu")).value<QObject *>();
    QObject *zooms = evaluate(submenus.at(1), QStringLiteral("subMenu")).value<QObject *>();
    QVERIFY(aspects && zooms);

    const QList<QObject *> aspectItems = items(aspects);
    QStringList aspectTexts;
    for (QObject *item : aspectItems)
        aspectTexts << item->property("text").toString();
    // Texts are compared as a whole list, which fixes their order too. The checks below use the
    // enumeration's values as rows and depend on it.
    QCOMPARE(aspectTexts, (QStringList{QStringLiteral("Automatic"), QStringLiteral("16:9"), QStringLiteral("4:3"),
                                       QStringLiteral("1.85:1"), QStringLiteral("2.35:1"),
                                       QStringLiteral("1:1 (square pixels)")}));
    QCOMPARE(evaluate(aspectItems.at(Aspect4x3), QStringLiteral("icon.name")).toString(),
             QStringLiteral("radio_button_checked"));
    const QList<QObject *> zoomItems = items(zooms);
    QCOMPARE(zoomItems.size(), 5);
    QCOMPARE(zoomItems.at(Zoom200)->property("text").toString(), QStringLiteral("200 %"));
    QCOMPARE(evaluate(zoomItems.at(ZoomFill), QStringLiteral("icon.name")).toString(),
             QStringLiteral("radio_button_checked"));

    QSignalSpy aspectChosen(menu, SIGNAL(aspectChosen(int)));
    QSignalSpy zoomChosen(menu, SIGNAL(zoomChosen(int)));
    // Square pixels is row 5 and 100 % is row 3, and those are the numbers the two signals must
    // carry. Each signal is expected once, so a choice in one submenu must not be reported as one
    // in the other.
    QMetaObject::invokeMethod(aspectItems.at(SquarePixels), "triggered");
    QMetaObject::invokeMethod(zoomItems.at(Zoom100), "triggered");
    QCOMPARE(aspectChosen.count(), 1);
    QCOMPARE(aspectChosen.at(0).at(0).toInt(), int(SquarePixels));
    QCOMPARE(zoomChosen.count(), 1);
    QCOMPARE(zoomChosen.at(0).at(0).toInt(), int(Zoom100));
    // Marked as the media item says, not as clicked.
    QCOMPARE(evaluate(aspectItems.at(Aspect4x3), QStringLiteral("icon.name")).toString(),
             QStringLiteral("radio_button_checked"));
}

// Each row names a function of VideoChoices, the value it is given and the value it must return.
void tst_MediaComponents::videoMenuKeysCycle_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("next");

    // The aspect key goes round every aspect ratio ...
    QTest::newRow("automatic") << "nextAspect" << int(AutomaticAspect) << int(Aspect16x9);
    QTest::newRow("16:9") << "nextAspect" << int(Aspect16x9) << int(Aspect4x3);
    QTest::newRow("4:3") << "nextAspect" << int(Aspect4x3) << int(Aspect185x100);
    QTest::newRow("1.85:1") << "nextAspect" << int(Aspect185x100) << int(Aspect235x100);
    QTest::newRow("2.35:1") << "nextAspect" << int(Aspect235x100) << int(SquarePixels);
    // From the last ratio, 5, the round closes at 0, automatic.
    QTest::newRow("square pixels") << "nextAspect" << int(SquarePixels) << int(AutomaticAspect);
    // ... the zoom key between fit and fill only.
    QTest::newRow("fit") << "nextZoom" << int(ZoomFit) << int(ZoomFill);
    QTest::newRow("fill") << "nextZoom" << int(ZoomFill) << int(ZoomFit);
    // A zoom picked in the menu can lie outside the key's pair. From 100 %, value 3, the key goes
    // to fit rather than on to the next entry, 200 %.
    QTest::newRow("100 %") << "nextZoom" << int(Zoom100) << int(ZoomFit);
}

void tst_MediaComponents::videoMenuKeysCycle()
{
    QFETCH(QString, function);
    QFETCH(int, from);
    QFETCH(int, next);
    // The keys' lists, which the video menu shows.
    QObject *choices = create("import QtQuick 2.12\nVideoChoices {}\n");
    QVERIFY(choices);
    // The row is turned into a call such as nextAspect(5), evaluated in the scope of the
    // VideoChoices object.
    QCOMPARE(evaluate(choices, QStringLiteral("%1(%2)").arg(function).arg(from)).toInt(), next);
}

// Created without a mode, so the first mark shows the component's own default. The mode is then
// set from outside, and a choice must come back as a signal with the entry's row.
void tst_MediaComponents::deinterlacingMenu()
{
    QObject *menu = create("import QtQuick 2.12\nDeinterlacingMenu {}\n");
    QVERIFY(menu);
    const QList<QObject *> entries = items(menu);
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.at(DeinterlacingOff)->property("text").toString(), QStringLiteral("Off"));
    // Automatic until told otherwise.
    QCOMPARE(evaluate(entries.at(DeinterlacingAutomatic), QStringLiteral("icon.name")).toString(),
             QStringLiteral("radio_button_checked"));
    menu->setProperty("mode", int(DeinterlacingOn));
    QCOMPARE(evaluate(entries.at(DeinterlacingOn), QStringLiteral("icon.name")).toString(),
             QStringLiteral("radio_button_checked"));
    QCOMPARE(evaluate(entries.at(DeinterlacingAutomatic), QStringLiteral("icon.name")).toString(),
             QStringLiteral("radio_button_unchecked"));

    QSignalSpy chosen(menu, SIGNAL(modeChosen(int)));
    QMetaObject::invokeMethod(entries.at(DeinterlacingOff), "triggered");
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), int(DeinterlacingOff));
}

// A mark that is not set is given as -1. The text names the next step, so it depends on which of
// the two marks are set.
void tst_MediaComponents::loopMenuItem_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("end");
    QTest::addColumn<QString>("text");

    QTest::newRow("no loop") << -1.0 << -1.0 << QStringLiteral("Set loop start");
    QTest::newRow("start set") << 2000.0 << -1.0 << QStringLiteral("Set loop end");
    // Zero is a real position. A test for a start that is merely non-zero would take this loop for
    // one not begun and offer to set its start again.
    QTest::newRow("start at the first moment") << 0.0 << -1.0 << QStringLiteral("Set loop end");
    QTest::newRow("both set") << 2000.0 << 4000.0 << QStringLiteral("Clear A-B loop");
}

void tst_MediaComponents::loopMenuItem()
{
    QFETCH(double, start);
    QFETCH(double, end);
    QFETCH(QString, text);

    QObject *item = create("import QtQuick 2.12\nLoopMenuItem {}\n");
    QVERIFY(item);
    // The marks are set after creation, so the text has to be bound to them and not worked out
    // once.
    item->setProperty("loopStart", start);
    item->setProperty("loopEnd", end);
    QCOMPARE(item->property("text").toString(), text);
    QSignalSpy requested(item, SIGNAL(markRequested()));
    QMetaObject::invokeMethod(item, "triggered");
    // All the states send the same signal without arguments; which mark is meant is left to
    // whoever receives it.
    QCOMPARE(requested.count(), 1);
}

void tst_MediaComponents::loopNotice_data()
{
    // Columns and rows go to the table of the test being prepared, so the other test's function
    // can be called as it is. loopNotice reads the start and the end and leaves the text column
    // alone.
    loopMenuItem_data();
    // The rows' texts are the menu item's; the notice names the state.
}

void tst_MediaComponents::loopNotice()
{
    QFETCH(double, start);
    QFETCH(double, end);

    // The short timeout keeps the wait at the end of the test short.
    QObject *notice = create(R"(
        import QtQuick 2.12
        LoopNotice {
            formatTime: function(ms) { return ms / 1000 + " s" }
            timeout: 100
        }
    )");
    QVERIFY(notice);
    QVERIFY(!notice->property("visible").toBool());
    notice->setProperty("loopStart", start);
    notice->setProperty("loopEnd", end);

    QString expected = QStringLiteral("A-B loop off");
    // Both sides write whole seconds without decimals: 2000 and 4000 give "A-B loop: 2 s to 4 s"
    // here and through the formatTime above.
    if (start >= 0 && end >= 0)
        expected = QStringLiteral("A-B loop: %1 s to %2 s").arg(start / 1000).arg(end / 1000);
    else if (start >= 0)
        expected = QStringLiteral("Loop start: %1 s").arg(start / 1000);
    // No events have been handled since the marks were set, so the notice's 100 ms cannot have run
    // out yet and its visibility can be checked without a race. In the "no loop" row it stays
    // hidden although its text is already right.
    QCOMPARE(notice->property("text").toString(), expected);
    // Shown by a change, for a while.
    QCOMPARE(notice->property("visible").toBool(), start >= 0 || end >= 0);
    QTRY_VERIFY(!notice->property("visible").toBool());
}

// Each row gives a duration, chapters and a loop, and the pixels where they must appear on the
// bar. The marks are the rounded centres from left to right.
void tst_MediaComponents::seekBarMarks_data()
{
    QTest::addColumn<double>("duration");
    QTest::addColumn<QVariantList>("chapters");
    QTest::addColumn<double>("loopStart");
    QTest::addColumn<double>("loopEnd");
    QTest::addColumn<QList<int>>("marks");
    // Left edge and width of the span, -1 when none is drawn.
    QTest::addColumn<double>("spanLeft");
    QTest::addColumn<double>("spanWidth");

    // A time lands at 10 + 980 * time / duration. Over 12000 ms, 4000 gives 336.7 and 8000 gives
    // 663.3, hence 337 and 663 in the first row. The chapter at 0 gets no mark.
    const QVariantList three{0, 4000, 8000};
    // 1000 wide, 10 in on each side: 980 of travel for 12 s.
    QTest::newRow("three chapters") << 12000.0 << three << -1.0 << -1.0 << QList<int>{337, 663} << -1.0 << -1.0;
    // 2000 of 12000 ms is a sixth of the way: the span starts at 10 + 163.3 and, being another
    // 2000 ms long, is 163.3 wide.
    QTest::newRow("loop") << 12000.0 << QVariantList() << 2000.0 << 4000.0 << QList<int>() << 10 + 980 / 6.0
                          << 980 / 6.0;
    QTest::newRow("loop start only") << 12000.0 << QVariantList() << 2000.0 << -1.0 << QList<int>() << -1.0 << -1.0;
    // With 6000 ms the chapter at 4000 lies two thirds along, at 663 again, while the one at 8000
    // is past the end and must not be drawn.
    QTest::newRow("chapters beyond the end") << 6000.0 << three << -1.0 << -1.0 << QList<int>{663} << -1.0 << -1.0;
    // Until the duration is known there is nothing to divide by, so neither the marks nor the span
    // may show, although chapters and loop are set.
    QTest::newRow("no duration yet") << 0.0 << three << 2000.0 << 4000.0 << QList<int>() << -1.0 << -1.0;
}

void tst_MediaComponents::seekBarMarks()
{
    QFETCH(double, duration);
    QFETCH(QVariantList, chapters);
    QFETCH(double, loopStart);
    QFETCH(double, loopEnd);
    QFETCH(QList<int>, marks);
    QFETCH(double, spanLeft);
    QFETCH(double, spanWidth);

    auto *bar = qobject_cast<QQuickItem *>(
        create("import QtQuick 2.12\nSeekBarMarks { width: 1000; height: 16; leftInset: 10; rightInset: 10 }\n"));
    QVERIFY(bar);
    bar->setProperty("duration", duration);
    // Rows as the chapter model gives them.
    auto *rows = new QStandardItemModel(bar);
    // The role's name is what QML sees of a row. It is set before the model is handed to the bar,
    // so the delegates find `time` from the start.
    rows->setItemRoleNames({{Qt::UserRole, "time"}});
    for (const QVariant &time : chapters) {
        // appendRow() makes the model the owner of the item, and the model is a child of the bar,
        // so nothing here needs deleting.
        auto *row = new QStandardItem;
        row->setData(time, Qt::UserRole);
        rows->appendRow(row);
    }
    bar->setProperty("chapters", QVariant::fromValue<QObject *>(rows));
    bar->setProperty("loopStart", loopStart);
    bar->setProperty("loopEnd", loopEnd);

    QList<int> seen;
    QQuickItem *span = nullptr;
    // Marks and span are direct children of the bar, told apart by object name. A mark may exist
    // and be hidden, so only visible ones count.
    for (QQuickItem *child : bar->childItems()) {
        if (child->objectName() == QLatin1String("chapterMark") && child->isVisible())
            seen << qRound(child->x() + child->width() / 2);
        else if (child->objectName() == QLatin1String("loopSpan"))
            span = child;
    }
    // The children come in stacking order, which need not be their order along the bar.
    std::sort(seen.begin(), seen.end());
    QCOMPARE(seen, marks);
    // The span item has to exist even when no loop is drawn; the rows with -1 expect it hidden,
    // not absent.
    QVERIFY(span);
    QCOMPARE(span->isVisible(), spanLeft >= 0);
    if (spanLeft >= 0) {
        // The expected edges are fractions, such as 173.33, so half a pixel either way is
        // accepted.
        QVERIFY(qAbs(span->x() - spanLeft) < 0.5);
        QVERIFY(qAbs(span->width() - spanWidth) < 0.5);
    }
}

QTEST_MAIN(tst_MediaComponents)

#include "tst_mediacomponents.moc"
