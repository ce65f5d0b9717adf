/*
 * Drives a MediaPlayer on clips with three chapters and checks the chapter list, the current
 * chapter and the seeks made through ChapterControl. Each test builds its own player, so no
 * position or list carries over from one to the next. The chaptered tests come up through
 * playWithChapters() and then compare model rows, the current index and the player's time. The
 * figures rest on chapters of 4000 ms starting at 0, 4000 and 8000; an index of -1 means no
 * chapter.
 */
#include "enginetest.h"
#include "enginemedia.h"
#include "mediaplayer.h"
#include "chapters/chaptermodel.h"
#include "testmedia.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using Korvo::ChapterControl;
using Korvo::ChapterModel;
using Korvo::MediaPlayer;

// Chapters of Matroska and MP4 clips on the real engine: the list, the one
// playing, and moving between them.
class tst_MediaPlayerChapters : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void listed_data();
    void listed();
    void modelRows();
    void nextChapter_data();
    void nextChapter();
    void previousChapter_data();
    void previousChapter();
    void chosenFromTheList();
    void whilePaused();
    void noChapters();
    void anotherEntryTakesItsOwn();

private:
    // Plays `clip` muted and waits until its chapters are known.
    static bool playWithChapters(MediaPlayer &player, const QString &clip);
};

void tst_MediaPlayerChapters::initTestCase()
{
    keepEnginePluginsLoaded();
    // A failed check in initTestCase() keeps QtTest from running the test functions, so a clip
    // that can't be had shows up here once instead of as a timeout in test after test.
    QVERIFY(!TestMedia::chapterClip(QStringLiteral("mkv")).isEmpty());
    QVERIFY(!TestMedia::chapterClip(QStringLiteral("mp4")).isEmpty());
    QVERIFY(!EngineMedia::longClip().isEmpty());
}

bool tst_MediaPlayerChapters::playWithChapters(MediaPlayer &player, const QString &clip)
{
    player.setMuted(true);
    player.setPlaybackMode(MediaPlayer::Sequential);
    player.play(clip);
    // Returns false after 10 s rather than failing, so callers wrap it in QVERIFY. The row count
    // can't tell one chaptered clip from another: a player reused for a second one must be seen at
    // zero rows first, or the old list would satisfy the wait.
    return QTest::qWaitFor([&] { return player.isPlaying() && player.chapters()->model()->rowCount() == 3; }, 10000);
}

void tst_MediaPlayerChapters::listed_data()
{
    QTest::addColumn<QString>("container");
    QTest::newRow("Matroska") << QStringLiteral("mkv");
    QTest::newRow("MP4") << QStringLiteral("mp4");
}

void tst_MediaPlayerChapters::listed()
{
    QFETCH(QString, container);
    MediaPlayer player;
    ChapterModel *model = player.chapters()->model();
    // Attached before playback starts, so that the reset which brings the chapters is counted;
    // exactly one means the list arrives whole.
    QSignalSpy chaptersChanged(model, &ChapterModel::modelReset);
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(container)));
    QCOMPARE(chaptersChanged.count(), 1);

    for (int index = 0; index < model->rowCount(); ++index) {
        const QModelIndex chapter = model->index(index);
        QCOMPARE(chapter.data(ChapterModel::NameRole).toString(), TestMedia::chapterNames().at(index));
        QCOMPARE(chapter.data(ChapterModel::TimeRole).toLongLong(), TestMedia::chapterStarts().at(index));
        QCOMPARE(chapter.data(ChapterModel::DurationRole).toLongLong(), qint64(4000));
    }
    QCOMPARE(player.chapters()->current(), 0);
    // Which chapter a time falls in, as the seek bar's preview asks.
    QCOMPARE(player.chapters()->at(0), 0);
    // A chapter includes its start and excludes its end: 3999 is the last millisecond of the
    // first, 4000 already belongs to the second, and 11999 is the last of the third (8000 + 4000 -
    // 1). A negative time is in no chapter.
    QCOMPARE(player.chapters()->at(3999), 0);
    QCOMPARE(player.chapters()->at(4000), 1);
    QCOMPARE(player.chapters()->at(11999), 2);
    QCOMPARE(player.chapters()->at(-1), -1);
}

void tst_MediaPlayerChapters::modelRows()
{
    // The model as a view sees it, checked at every change by the tester,
    // through a list with chapters, one without and one with them again.
    MediaPlayer player;
    ChapterModel *model = player.chapters()->model();
    // Built on the still empty model, so every later change runs under it. In QtTest mode a broken
    // model rule fails this test.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy countChanged(model, &ChapterModel::countChanged);
    QCOMPARE(model->count(), 0);
    QCOMPARE(model->roleNames().value(ChapterModel::NameRole), QByteArray("name"));
    QCOMPARE(model->roleNames().value(ChapterModel::TimeRole), QByteArray("time"));
    QCOMPARE(model->roleNames().value(ChapterModel::DurationRole), QByteArray("duration"));

    QVERIFY(playWithChapters(player, TestMedia::chapterClip(QStringLiteral("mkv"))));
    QCOMPARE(model->count(), 3);
    QCOMPARE(countChanged.count(), 1);
    QCOMPARE(model->index(1).data(Qt::DisplayRole), model->index(1).data(ChapterModel::NameRole));
    // No row beyond the list, and no children.
    QCOMPARE(model->rowCount(model->index(0)), 0);
    QVERIFY(!model->index(3).isValid());
    QVERIFY(!model->data(model->index(3), ChapterModel::TimeRole).isValid());
    // Each chapter ends where the next starts.
    for (int row = 0; row + 1 < model->rowCount(); ++row) {
        // The first row gives 0 + 4000 = 4000, the second row's start. The loop stops one row
        // early because the last has no successor.
        QCOMPARE(model->index(row).data(ChapterModel::TimeRole).toLongLong()
                     + model->index(row).data(ChapterModel::DurationRole).toLongLong(),
                 model->index(row + 1).data(ChapterModel::TimeRole).toLongLong());
    }

    // Another entry without chapters empties it; a chaptered one fills it.
    player.play(EngineMedia::longClip());
    // The engine reports the new entry some time after play() returns, hence the retry. Seeing
    // zero here also keeps the next playWithChapters() from passing on the old rows.
    QTRY_COMPARE(model->count(), 0);
    QCOMPARE(countChanged.count(), 2);
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(QStringLiteral("mp4"))));
    QCOMPARE(model->count(), 3);
    QCOMPARE(countChanged.count(), 3);
    QCOMPARE(model->index(2).data(ChapterModel::NameRole).toString(), TestMedia::chapterNames().at(2));
}

void tst_MediaPlayerChapters::nextChapter_data()
{
    // QtTest pairs a test with the data function of its own name, so this forwards to the same two
    // containers.
    listed_data();
}

void tst_MediaPlayerChapters::nextChapter()
{
    QFETCH(QString, container);
    MediaPlayer player;
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(container)));
    QSignalSpy chapterChanged(player.chapters(), &ChapterControl::currentChanged);

    player.chapters()->next();
    // Within a second of the second chapter's start, and in it.
    QTRY_VERIFY(player.time() >= 4000);
    // The clip keeps playing after the seek, so the time can only be bounded, not compared
    // exactly.
    QVERIFY2(player.time() < 5000, qPrintable(QString::number(player.time())));
    QTRY_COMPARE(player.chapters()->current(), 1);
    QTRY_VERIFY(chapterChanged.count() >= 1);

    player.chapters()->next();
    QTRY_COMPARE(player.chapters()->current(), 2);
    QVERIFY(player.time() < 9000);
    // From the last chapter there is no next one.
    const qint64 before = player.time();
    player.chapters()->next();
    // Time for a wrong step to take effect. A wrap to the first chapter would show as a lower time
    // below, while normal playback only raises it.
    QTest::qWait(300);
    QCOMPARE(player.chapters()->current(), 2);
    QVERIFY(player.time() >= before);
}

void tst_MediaPlayerChapters::previousChapter_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<qint64>("start");

    // In the first 3 seconds of a chapter the one before; later its own start.
    QTest::newRow("early in the second") << qint64(4500) << 0 << qint64(0);
    // 7600 is 3600 ms into the chapter that starts at 4000, past the 3 second limit, so it goes to
    // 4000. The row above is only 500 ms in and goes to the chapter before.
    QTest::newRow("late in the second") << qint64(7600) << 1 << qint64(4000);
    QTest::newRow("early in the third") << qint64(8200) << 1 << qint64(4000);
    // The first chapter has none before it, so both early and late steps back end at 0.
    QTest::newRow("early in the first") << qint64(1000) << 0 << qint64(0);
    QTest::newRow("late in the first") << qint64(3600) << 0 << qint64(0);
}

void tst_MediaPlayerChapters::previousChapter()
{
    QFETCH(qint64, from);
    QFETCH(int, chapter);
    QFETCH(qint64, start);

    MediaPlayer player;
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(QStringLiteral("mkv"))));
    // Held still where the row starts, so that the time is exactly known.
    player.pause();
    QTRY_VERIFY(player.isPaused());
    player.setTime(from);
    // Compared without a retry: the time sought has to be reported as soon as setTime() returns.
    QCOMPARE(player.time(), from);
    QCOMPARE(player.chapters()->current(), player.chapters()->at(from));

    player.chapters()->previous();
    QCOMPARE(player.time(), start);
    QTRY_COMPARE(player.chapters()->current(), chapter);
}

void tst_MediaPlayerChapters::chosenFromTheList()
{
    MediaPlayer player;
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(QStringLiteral("mp4"))));
    QSignalSpy timeChanged(&player, &MediaPlayer::timeChanged);
    player.chapters()->setCurrent(2);
    // The event loop doesn't run between attaching the spy and this check, so the one signal
    // counted is emitted during setCurrent() itself.
    QCOMPARE(timeChanged.count(), 1);
    QTRY_COMPARE(player.chapters()->current(), 2);
    QVERIFY(player.time() < 9000);

    // Out of the list, or the one playing: nothing.
    timeChanged.clear();
    player.chapters()->setCurrent(3);
    player.chapters()->setCurrent(-1);
    player.chapters()->setCurrent(2);
    QCOMPARE(timeChanged.count(), 0);
    QCOMPARE(player.chapters()->current(), 2);
}

void tst_MediaPlayerChapters::whilePaused()
{
    MediaPlayer player;
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(QStringLiteral("mkv"))));
    player.pause();
    QTRY_VERIFY(player.isPaused());
    player.chapters()->next();
    // Shown at the chapter's start and still paused.
    QCOMPARE(player.time(), qint64(4000));
    QTRY_COMPARE(player.chapters()->current(), 1);
    // Half a second in which playback, had the step resumed it, would move the time away from
    // 4000.
    QTest::qWait(500);
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.time(), qint64(4000));
}

void tst_MediaPlayerChapters::noChapters()
{
    MediaPlayer player;
    player.setMuted(true);
    QSignalSpy chaptersChanged(player.chapters()->model(), &ChapterModel::modelReset);
    QSignalSpy timeChanged(&player, &MediaPlayer::timeChanged);
    player.play(EngineMedia::longClip());
    QTRY_VERIFY(player.isPlaying());
    QTRY_VERIFY(player.time() > 0);
    // Leaves room for a late chapter list, so that the empty model and the zero resets below mean
    // something.
    QTest::qWait(300);
    QCOMPARE(player.chapters()->model()->rowCount(), 0);
    QCOMPARE(player.chapters()->current(), -1);
    QCOMPARE(player.chapters()->at(1000), -1);
    QCOMPARE(chaptersChanged.count(), 0);

    // Playback has been reporting its time until now; from here on just the three calls below can
    // add to the count, as no events are processed in between.
    timeChanged.clear();
    const qint64 before = player.time();
    player.chapters()->next();
    player.chapters()->previous();
    player.chapters()->setCurrent(0);
    QCOMPARE(timeChanged.count(), 0);
    QVERIFY(player.time() >= before);
}

void tst_MediaPlayerChapters::anotherEntryTakesItsOwn()
{
    MediaPlayer player;
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(QStringLiteral("mkv"))));
    QSignalSpy chaptersChanged(player.chapters()->model(), &ChapterModel::modelReset);
    player.play(EngineMedia::longClip());
    QTRY_VERIFY(chaptersChanged.count() >= 1);
    QTRY_COMPARE(player.chapters()->model()->rowCount(), 0);
    QCOMPARE(player.chapters()->current(), -1);

    // And back to a chaptered one.
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(QStringLiteral("mp4"))));
    QCOMPARE(player.chapters()->current(), 0);
}

QTEST_MAIN(tst_MediaPlayerChapters)

#include "tst_mediaplayerchapters.moc"
