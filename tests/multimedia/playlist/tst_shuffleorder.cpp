/*
 * Drives a ShuffleOrder directly, with no player or media, and checks the rounds it gives, both
 * fresh and after the playlist changes. Two helpers carry most checks: one asks that a round hold
 * each playlist position once, the other follows it entry by entry. Each test builds its own
 * object from a constant seed and shares nothing, so tests can run alone or in another order.
 */
#include "playlist/shuffleorder.h"

#include <QtCore/QSet>
#include <QtTest/QtTest>

#include <algorithm>

using Korvo::ShuffleOrder;

namespace {

// Each of 0 .. count - 1 once.
bool isPermutation(const QVector<int> &order, int count)
{
    // Sorted, a good round has each value at its own index: {2, 0, 1} becomes {0, 1, 2}, while {0,
    // 0, 2} fails at index 1.
    QVector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    for (int index = 0; index < sorted.size(); ++index) {
        if (sorted.at(index) != index)
            return false;
    }
    // The loop alone would pass {0, 1} for a count of 3, so the size decides last. An empty round
    // is right for a count of 0.
    return sorted.size() == count;
}

// The round from its first entry, by after().
QVector<int> walk(const ShuffleOrder &order)
{
    QVector<int> walked;
    // The size limit ends the walk should after() go round in a circle: at most count + 1 entries
    // are taken, and the comparison with order() then fails instead of the test hanging.
    for (int index = order.first(); index >= 0 && walked.size() <= order.count(); index = order.after(index))
        walked.append(index);
    return walked;
}

} // namespace

class tst_ShuffleOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the slot ending in _data first, then runs the test of that name once for each
    // row.
    void roundHoldsEachEntryOnce_data();
    void roundHoldsEachEntryOnce();
    void everyOrderCanCome();
    void nextRoundDoesNotRepeatTheLast();
    void previousWalksBack();
    void playNextKeepsTheRestOfTheRound();
    void changes_data();
    void changes();
    void insertedEntriesComeLaterInTheRound();
};

void tst_ShuffleOrder::roundHoldsEachEntryOnce_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("first");

    // A first of -1 asks for no particular first entry; the test compares first() only when the
    // row names one.
    QTest::newRow("empty") << 0 << -1;
    QTest::newRow("one") << 1 << 0;
    QTest::newRow("album") << 12 << -1;
    QTest::newRow("album from the fifth") << 12 << 4;
    // The highest valid position, 4999 of 5000, asked for as the first.
    QTest::newRow("library") << 5000 << 4999;
}

void tst_ShuffleOrder::roundHoldsEachEntryOnce()
{
    QFETCH(int, count);
    QFETCH(int, first);
    ShuffleOrder order(7);
    order.reset(count, first);
    QVERIFY(isPermutation(order.order(), count));
    QCOMPARE(walk(order), order.order());
    if (first >= 0)
        QCOMPARE(order.first(), first);
    // Both ends of the round answer -1, and so does a position outside the playlist. The row with
    // no entries goes through the same calls.
    QCOMPARE(order.after(order.last()), -1);
    QCOMPARE(order.before(order.first()), -1);
    QCOMPARE(order.after(count + 3), -1);
}

void tst_ShuffleOrder::everyOrderCanCome()
{
    // Three entries have six orders; a few hundred rounds show them all, and
    // not one of them nearly always.
    QMap<QVector<int>, int> seen;
    ShuffleOrder order(42);
    for (int round = 0; round < 600; ++round) {
        // The same object deals every round, so the rounds differ only if its random state moves
        // on between resets.
        order.reset(3);
        ++seen[order.order()];
    }
    QCOMPARE(seen.size(), 6);
    // 600 rounds over six orders make 100 each on average; counts from 51 to 149 pass.
    for (int times : qAsConst(seen))
        QVERIFY2(times > 50 && times < 150, qPrintable(QString::number(times)));
}

void tst_ShuffleOrder::nextRoundDoesNotRepeatTheLast()
{
    ShuffleOrder order(3);
    order.reset(2);
    // With two entries the rule leaves one choice: after a round ending in 1 the next must be {0,
    // 1}. Left to chance, about half the rounds would repeat.
    for (int round = 0; round < 200; ++round) {
        const int last = order.last();
        order.startNextRound(2, last);
        QVERIFY(isPermutation(order.order(), 2));
        QVERIFY(order.first() != last);
    }
    // A single entry must follow itself, so here the rule gives way.
    order.startNextRound(1, 0);
    QCOMPARE(order.order(), QVector<int>{0});
}

void tst_ShuffleOrder::previousWalksBack()
{
    ShuffleOrder order(11);
    order.reset(6);
    const QVector<int> forward = order.order();
    QVector<int> backward;
    // The walk starts at the end and prepends, so the result reads forward again; the -1 before
    // the first entry ends it.
    for (int index = order.last(); index >= 0; index = order.before(index))
        backward.prepend(index);
    QCOMPARE(backward, forward);
}

void tst_ShuffleOrder::playNextKeepsTheRestOfTheRound()
{
    ShuffleOrder order(5);
    order.reset(8);
    const QVector<int> before = order.order();
    const int current = before.at(2);
    // One further on and one already played are chosen, one after the other.
    const int ahead = before.at(6);
    // By index in before, the round 0 1 2 3 4 5 6 7 becomes 0 1 2 6 3 4 5 7, and after the second
    // choice 1 2 6 0 3 4 5 7. What follows the played one is then 3 4 5 7.
    order.playNext(ahead, current);
    QCOMPARE(order.after(current), ahead);
    QVERIFY(isPermutation(order.order(), 8));
    const int played = before.at(0);
    order.playNext(played, ahead);
    QCOMPARE(order.after(ahead), played);
    QVERIFY(isPermutation(order.order(), 8));
    // Those that were still to come still are, in their order.
    const QVector<int> rest = order.order().mid(order.order().indexOf(played) + 1);
    QVector<int> expected = before.mid(3);
    expected.removeOne(ahead);
    QCOMPARE(rest, expected);
    // Without a current entry the chosen one leads.
    order.playNext(before.at(7), -1);
    QCOMPARE(order.first(), before.at(7));
}

void tst_ShuffleOrder::changes_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");

    QTest::newRow("remove first") << QStringLiteral("remove") << 0 << -1;
    QTest::newRow("remove last") << QStringLiteral("remove") << 9 << -1;
    QTest::newRow("remove middle") << QStringLiteral("remove") << 4 << -1;
    QTest::newRow("move down") << QStringLiteral("move") << 1 << 7;
    QTest::newRow("move up") << QStringLiteral("move") << 8 << 0;
    QTest::newRow("move one down") << QStringLiteral("move") << 3 << 4;
}

void tst_ShuffleOrder::changes()
{
    QFETCH(QString, change);
    QFETCH(int, from);
    QFETCH(int, to);

    // Entries named by letters follow their positions through the change.
    QVector<QChar> playlist;
    for (int index = 0; index < 10; ++index)
        playlist.append(QChar(QLatin1Char('a').unicode() + index));
    ShuffleOrder order(9);
    order.reset(playlist.size());
    QVector<QChar> round;
    // The round in letters does not depend on positions, so it can be compared across the change.
    for (int index : order.order())
        round.append(playlist.at(index));

    if (change == QLatin1String("remove")) {
        // The letter is looked up before the playlist shrinks; afterwards the same position would
        // name its neighbour.
        round.removeOne(playlist.at(from));
        playlist.remove(from);
        order.removed(from);
    } else {
        playlist.move(from, to);
        // Moving 1 to 7 must turn position 1 into 7 and positions 2 to 7 into 1 to 6, with the
        // play order of the letters unchanged.
        order.moved(from, to);
    }
    QVERIFY(isPermutation(order.order(), playlist.size()));
    QVector<QChar> after;
    for (int index : order.order())
        after.append(playlist.at(index));
    QCOMPARE(after, round);
}

void tst_ShuffleOrder::insertedEntriesComeLaterInTheRound()
{
    // One seed could put the new entry late by luck; fifty make that unlikely.
    for (quint32 seed = 0; seed < 50; ++seed) {
        ShuffleOrder order(seed);
        order.reset(6);
        const QVector<int> before = order.order();
        const int current = before.at(3);
        // A new entry at position 2: the current one moves up to stay itself.
        const int moved = current >= 2 ? current + 1 : current;
        // The current entry is given by its position after the insertion: 4 is passed as 5, 1
        // stays 1. The played entries are renumbered alike.
        order.inserted(2, moved);
        QVERIFY(isPermutation(order.order(), 7));
        const int position = order.order().indexOf(2);
        QVERIFY(position > order.order().indexOf(moved));
        // The played part of the round stays as it was.
        for (int step = 0; step <= 3; ++step)
            QCOMPARE(order.order().at(step), before.at(step) >= 2 ? before.at(step) + 1 : before.at(step));
    }
}

// Needs no window system: this main makes a QCoreApplication only.
QTEST_GUILESS_MAIN(tst_ShuffleOrder)
#include "tst_shuffleorder.moc"
