#include "mediaplayer.h"
#include "playlist/playbackorder.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <algorithm>

using Korvo::MediaPlayer;
using Korvo::PlaybackOrder;

namespace {

constexpr int count = 5;
// Shuffled rows name entries by their place in the round; a new round's
// first entry is expected as this.
constexpr int newRound = -2;

bool isRound(QVector<int> order)
{
    std::sort(order.begin(), order.end());
    for (int index = 0; index < order.size(); ++index) {
        if (order.at(index) != index)
            return false;
    }
    return order.size() == count;
}

} // namespace

class tst_PlaybackOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void follow_data();
    void follow();
    void modeAndShuffle();
    void chosenEntryComesNext();
    void roundFollowsTheList();
};

void tst_PlaybackOrder::follow_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("shuffle");
    QTest::addColumn<PlaybackOrder::Road>("road");
    QTest::addColumn<bool>("finishedBefore");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("skipped");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("finishedAfter");

    const int loop = MediaPlayer::Loop;
    const int repeat = MediaPlayer::Repeat;
    const int sequential = MediaPlayer::Sequential;
    // Stored by an old settings file or a script: plays as Repeat.
    const int unknown = 7;
    using R = PlaybackOrder;

    // In list order.
    QTest::newRow("loop next") << loop << false << R::Next << false << 1 << QList<int>() << 2 << false;
    QTest::newRow("loop next at the end goes round") << loop << false << R::Next << false << 4 << QList<int>() << 0 << false;
    QTest::newRow("sequential next at the end") << sequential << false << R::Next << false << 4 << QList<int>() << -1 << false;
    QTest::newRow("repeat next plays it again") << repeat << false << R::Next << false << 2 << QList<int>() << 2 << false;
    QTest::newRow("repeat next without a current one") << repeat << false << R::Next << false << -1 << QList<int>() << 0 << false;
    QTest::newRow("sequential next without a current one") << sequential << false << R::Next << false << -1 << QList<int>() << 0 << false;
    QTest::newRow("loop previous at the start goes round") << loop << false << R::Previous << false << 0 << QList<int>() << 4 << false;
    QTest::newRow("loop previous") << loop << false << R::Previous << false << 3 << QList<int>() << 2 << false;
    QTest::newRow("sequential previous at the start") << sequential << false << R::Previous << false << 0 << QList<int>() << -1 << false;
    QTest::newRow("repeat previous plays it again") << repeat << false << R::Previous << false << 3 << QList<int>() << 3 << false;
    QTest::newRow("previous without a current one") << loop << false << R::Previous << false << -1 << QList<int>() << 0 << false;
    QTest::newRow("loop end goes round") << loop << false << R::EndOfEntry << false << 4 << QList<int>() << 0 << false;
    QTest::newRow("sequential end") << sequential << false << R::EndOfEntry << false << 2 << QList<int>() << 3 << false;
    QTest::newRow("sequential end of the list") << sequential << false << R::EndOfEntry << false << 4 << QList<int>() << -1 << true;
    QTest::newRow("repeat end") << repeat << false << R::EndOfEntry << false << 2 << QList<int>() << 2 << false;
    QTest::newRow("unknown mode next") << unknown << false << R::Next << false << 2 << QList<int>() << 2 << false;
    QTest::newRow("unknown mode end") << unknown << false << R::EndOfEntry << false << 4 << QList<int>() << 4 << false;
    QTest::newRow("loop failure skips failed ones round") << loop << false << R::Failure << false << 4 << QList<int>{4, 0, 1} << 2 << false;
    QTest::newRow("loop failure, every one failed") << loop << false << R::Failure << false << 2 << QList<int>{0, 1, 2, 3, 4} << -1 << false;
    QTest::newRow("sequential failure at the end") << sequential << false << R::Failure << false << 3 << QList<int>{3, 4} << -1 << false;
    QTest::newRow("repeat failure stops") << repeat << false << R::Failure << false << 2 << QList<int>{2} << -1 << false;
    QTest::newRow("repeat failure of another entry") << repeat << false << R::Failure << false << 2 << QList<int>{3} << 2 << false;
    QTest::newRow("loop removal goes round") << loop << false << R::Removal << false << 4 << QList<int>{4} << 0 << false;
    QTest::newRow("repeat removal goes round") << repeat << false << R::Removal << false << 4 << QList<int>{4, 0} << 1 << false;
    QTest::newRow("sequential removal at the end") << sequential << false << R::Removal << false << 4 << QList<int>{4} << -1 << false;
    QTest::newRow("sequential removal of a run") << sequential << false << R::Removal << false << 1 << QList<int>{1, 2} << 3 << false;
    QTest::newRow("removal of every entry") << loop << false << R::Removal << false << 1 << QList<int>{0, 1, 2, 3, 4} << -1 << false;
    QTest::newRow("start") << loop << false << R::Start << false << -1 << QList<int>() << 0 << false;
    QTest::newRow("start after the end") << sequential << false << R::Start << true << 4 << QList<int>() << 0 << true;

    // Shuffled: positions in the round.
    QTest::newRow("shuffled next") << loop << true << R::Next << false << 1 << QList<int>() << 2 << false;
    QTest::newRow("shuffled loop next at the round's end") << loop << true << R::Next << false << 4 << QList<int>() << newRound << false;
    QTest::newRow("shuffled sequential next at the round's end") << sequential << true << R::Next << false << 4 << QList<int>() << -1 << false;
    QTest::newRow("shuffled repeat next") << repeat << true << R::Next << false << 3 << QList<int>() << 3 << false;
    QTest::newRow("shuffled previous") << loop << true << R::Previous << false << 3 << QList<int>() << 2 << false;
    QTest::newRow("shuffled loop previous at the round's start") << loop << true << R::Previous << false << 0 << QList<int>() << 4 << false;
    QTest::newRow("shuffled sequential previous at the start") << sequential << true << R::Previous << false << 0 << QList<int>() << -1 << false;
    QTest::newRow("shuffled loop end at the round's end") << loop << true << R::EndOfEntry << false << 4 << QList<int>() << newRound << false;
    QTest::newRow("shuffled sequential end of the round") << sequential << true << R::EndOfEntry << false << 4 << QList<int>() << -1 << true;
    QTest::newRow("shuffled sequential failure") << sequential << true << R::Failure << false << 1 << QList<int>{1, 2} << 3 << false;
    QTest::newRow("shuffled sequential failure to the end") << sequential << true << R::Failure << false << 3 << QList<int>{3, 4} << -1 << false;
    QTest::newRow("shuffled loop removal goes to the round's start") << loop << true << R::Removal << false << 4 << QList<int>{4} << 0 << false;
    QTest::newRow("shuffled removal of a run") << loop << true << R::Removal << false << 1 << QList<int>{1, 2} << 3 << false;
    QTest::newRow("shuffled sequential removal at the end") << sequential << true << R::Removal << false << 4 << QList<int>{4} << -1 << false;
    QTest::newRow("shuffled start after the end") << sequential << true << R::Start << true << 4 << QList<int>() << newRound << true;
}

void tst_PlaybackOrder::follow()
{
    QFETCH(int, mode);
    QFETCH(bool, shuffle);
    QFETCH(PlaybackOrder::Road, road);
    QFETCH(bool, finishedBefore);
    QFETCH(int, current);
    QFETCH(QList<int>, skipped);
    QFETCH(int, expected);
    QFETCH(bool, finishedAfter);

    for (quint32 seed : {1u, 2u, 3u}) {
        PlaybackOrder order(seed, nullptr);
        order.setMode(mode);
        order.setShuffle(shuffle);
        // The round as it stands: the entries by their places in it.
        QVector<int> round{0, 1, 2, 3, 4};
        if (shuffle) {
            QCOMPARE(order.shuffledOrder(), QVector<int>());
            order.follow(PlaybackOrder::Next, -1, count);
            round = order.shuffledOrder();
            QVERIFY(isRound(round));
        }
        const auto entry = [&round](int place) { return place < 0 ? place : round.at(place); };
        QList<int> skippedEntries;
        for (int place : qAsConst(skipped))
            skippedEntries.append(entry(place));
        order.setFinished(finishedBefore);

        const int next = order.follow(road, entry(current), count,
                                      [&skippedEntries](int index) { return skippedEntries.contains(index); });
        if (expected == newRound) {
            const QVector<int> fresh = order.shuffledOrder();
            QVERIFY(isRound(fresh));
            QCOMPARE(next, fresh.constFirst());
            QVERIFY(next != entry(current));
        } else {
            QCOMPARE(next, entry(expected));
        }
        QCOMPARE(order.isFinished(), finishedAfter);
    }
}

void tst_PlaybackOrder::modeAndShuffle()
{
    PlaybackOrder order;
    QCOMPARE(order.mode(), int(MediaPlayer::Loop));
    QVERIFY(!order.setMode(MediaPlayer::Loop));
    QVERIFY(order.setMode(MediaPlayer::Sequential));
    QCOMPARE(order.modeInForce(), int(MediaPlayer::Sequential));
    // Kept as stored, played as Repeat.
    QVERIFY(order.setMode(9));
    QCOMPARE(order.mode(), 9);
    QCOMPARE(order.modeInForce(), int(MediaPlayer::Repeat));

    QSignalSpy shuffleChanged(&order, &PlaybackOrder::shuffleChanged);
    order.setShuffle(true);
    order.setShuffle(true);
    QCOMPARE(shuffleChanged.count(), 1);
    QVERIFY(order.shuffle());
    QVERIFY(order.setProperty("shuffle", false));
    QCOMPARE(shuffleChanged.count(), 2);

    // Off, the list goes on in its own order from the current entry.
    order.setMode(MediaPlayer::Loop);
    QCOMPARE(order.follow(PlaybackOrder::Next, 2, count), 3);
}

void tst_PlaybackOrder::chosenEntryComesNext()
{
    // Turned on while entry 3 plays, the round starts with it; an entry
    // chosen then comes right after it, and the rest of the round follows.
    PlaybackOrder order(7, nullptr);
    order.setShuffle(true);
    order.chosen(1, 3, count);
    const QVector<int> round = order.shuffledOrder();
    QVERIFY(isRound(round));
    QCOMPARE(round.mid(0, 2), (QVector<int>{3, 1}));
    QVector<int> walked{1};
    for (int step = 2; step < count; ++step)
        walked.append(order.follow(PlaybackOrder::Next, walked.constLast(), count));
    QCOMPARE(walked, round.mid(1));
}

void tst_PlaybackOrder::roundFollowsTheList()
{
    PlaybackOrder order(11, nullptr);
    order.setShuffle(true);
    order.follow(PlaybackOrder::Next, 0, count);
    const QVector<int> before = order.shuffledOrder();
    QVERIFY(isRound(before));

    // An entry moved keeps its place in the round.
    order.moved(before.at(2), 0);
    QVector<int> moved = order.shuffledOrder();
    QCOMPARE(moved.at(2), 0);
    // One that joins is in the next round's count; one that leaves is gone.
    order.inserted(5, moved.constFirst(), count + 1);
    QCOMPARE(order.shuffledOrder().size(), count + 1);
    QVERIFY(order.shuffledOrder().contains(5));
    order.removed(5);
    QVERIFY(isRound(order.shuffledOrder()));

    // Cleared, nothing is finished and the next round is drawn anew.
    order.setFinished(true);
    order.cleared();
    QVERIFY(!order.isFinished());
    QCOMPARE(order.shuffledOrder(), QVector<int>());
    QVERIFY(order.follow(PlaybackOrder::Next, -1, 3) >= 0);
    QCOMPARE(order.shuffledOrder().size(), 3);
}

QTEST_GUILESS_MAIN(tst_PlaybackOrder)
#include "tst_playbackorder.moc"
