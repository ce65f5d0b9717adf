#include "enginetest.h"
#include "enginemedia.h"
#include "mediaplayer.h"
#include "testmedia.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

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
    QVERIFY(!TestMedia::chapterClip(QStringLiteral("mkv")).isEmpty());
    QVERIFY(!TestMedia::chapterClip(QStringLiteral("mp4")).isEmpty());
    QVERIFY(!EngineMedia::longClip().isEmpty());
}

bool tst_MediaPlayerChapters::playWithChapters(MediaPlayer &player, const QString &clip)
{
    player.setMuted(true);
    player.setPlaybackMode(MediaPlayer::Sequential);
    player.play(clip);
    return QTest::qWaitFor([&] { return player.isPlaying() && player.chapters().size() == 3; }, 10000);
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
    QSignalSpy chaptersChanged(&player, &MediaPlayer::chaptersChanged);
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(container)));
    QCOMPARE(chaptersChanged.count(), 1);

    const QVariantList chapters = player.chapters();
    for (int index = 0; index < chapters.size(); ++index) {
        const QVariantMap chapter = chapters.at(index).toMap();
        QCOMPARE(chapter.value(QStringLiteral("name")).toString(), TestMedia::chapterNames().at(index));
        QCOMPARE(chapter.value(QStringLiteral("time")).toLongLong(), TestMedia::chapterStarts().at(index));
        QCOMPARE(chapter.value(QStringLiteral("duration")).toLongLong(), qint64(4000));
    }
    QCOMPARE(player.chapter(), 0);
    // Which chapter a time falls in, as the seek bar's preview asks.
    QCOMPARE(player.chapterAt(0), 0);
    QCOMPARE(player.chapterAt(3999), 0);
    QCOMPARE(player.chapterAt(4000), 1);
    QCOMPARE(player.chapterAt(11999), 2);
    QCOMPARE(player.chapterAt(-1), -1);
}

void tst_MediaPlayerChapters::nextChapter_data()
{
    listed_data();
}

void tst_MediaPlayerChapters::nextChapter()
{
    QFETCH(QString, container);
    MediaPlayer player;
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(container)));
    QSignalSpy chapterChanged(&player, &MediaPlayer::chapterChanged);

    player.nextChapter();
    // Within a second of the second chapter's start, and in it.
    QTRY_VERIFY(player.time() >= 4000);
    QVERIFY2(player.time() < 5000, qPrintable(QString::number(player.time())));
    QTRY_COMPARE(player.chapter(), 1);
    QTRY_VERIFY(chapterChanged.count() >= 1);

    player.nextChapter();
    QTRY_COMPARE(player.chapter(), 2);
    QVERIFY(player.time() < 9000);
    // From the last chapter there is no next one.
    const qint64 before = player.time();
    player.nextChapter();
    QTest::qWait(300);
    QCOMPARE(player.chapter(), 2);
    QVERIFY(player.time() >= before);
}

void tst_MediaPlayerChapters::previousChapter_data()
{
    QTest::addColumn<qint64>("from");
    QTest::addColumn<int>("chapter");
    QTest::addColumn<qint64>("start");

    // In the first 3 seconds of a chapter the one before; later its own start.
    QTest::newRow("early in the second") << qint64(4500) << 0 << qint64(0);
    QTest::newRow("late in the second") << qint64(7600) << 1 << qint64(4000);
    QTest::newRow("early in the third") << qint64(8200) << 1 << qint64(4000);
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
    QCOMPARE(player.time(), from);
    QCOMPARE(player.chapter(), player.chapterAt(from));

    player.previousChapter();
    QCOMPARE(player.time(), start);
    QTRY_COMPARE(player.chapter(), chapter);
}

void tst_MediaPlayerChapters::chosenFromTheList()
{
    MediaPlayer player;
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(QStringLiteral("mp4"))));
    QSignalSpy timeChanged(&player, &MediaPlayer::timeChanged);
    player.setChapter(2);
    QCOMPARE(timeChanged.count(), 1);
    QTRY_COMPARE(player.chapter(), 2);
    QVERIFY(player.time() < 9000);

    // Out of the list, or the one playing: nothing.
    timeChanged.clear();
    player.setChapter(3);
    player.setChapter(-1);
    player.setChapter(2);
    QCOMPARE(timeChanged.count(), 0);
    QCOMPARE(player.chapter(), 2);
}

void tst_MediaPlayerChapters::whilePaused()
{
    MediaPlayer player;
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(QStringLiteral("mkv"))));
    player.pause();
    QTRY_VERIFY(player.isPaused());
    player.nextChapter();
    // Shown at the chapter's start and still paused.
    QCOMPARE(player.time(), qint64(4000));
    QTRY_COMPARE(player.chapter(), 1);
    QTest::qWait(500);
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.time(), qint64(4000));
}

void tst_MediaPlayerChapters::noChapters()
{
    MediaPlayer player;
    player.setMuted(true);
    QSignalSpy chaptersChanged(&player, &MediaPlayer::chaptersChanged);
    QSignalSpy timeChanged(&player, &MediaPlayer::timeChanged);
    player.play(EngineMedia::longClip());
    QTRY_VERIFY(player.isPlaying());
    QTRY_VERIFY(player.time() > 0);
    QTest::qWait(300);
    QVERIFY(player.chapters().isEmpty());
    QCOMPARE(player.chapter(), -1);
    QCOMPARE(player.chapterAt(1000), -1);
    QCOMPARE(chaptersChanged.count(), 0);

    timeChanged.clear();
    const qint64 before = player.time();
    player.nextChapter();
    player.previousChapter();
    player.setChapter(0);
    QCOMPARE(timeChanged.count(), 0);
    QVERIFY(player.time() >= before);
}

void tst_MediaPlayerChapters::anotherEntryTakesItsOwn()
{
    MediaPlayer player;
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(QStringLiteral("mkv"))));
    QSignalSpy chaptersChanged(&player, &MediaPlayer::chaptersChanged);
    player.play(EngineMedia::longClip());
    QTRY_VERIFY(chaptersChanged.count() >= 1);
    QTRY_VERIFY(player.chapters().isEmpty());
    QCOMPARE(player.chapter(), -1);

    // And back to a chaptered one.
    QVERIFY(playWithChapters(player, TestMedia::chapterClip(QStringLiteral("mp4"))));
    QCOMPARE(player.chapter(), 0);
}

QTEST_MAIN(tst_MediaPlayerChapters)

#include "tst_mediaplayerchapters.moc"
