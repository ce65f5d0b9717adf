/*
 * Exercises MediaHistory against a real INI file, mostly in pairs: one object stores something,
 * then a second one given the same file name stands for the next start and must read it back. Each
 * object is given its file name before anything else is asked of it. The settings file is removed
 * before every test and data row, while the folder and the media files in it last for the whole
 * run. The rows with damaged values write the settings directly through QSettings.
 */
#include "mediahistory.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using Korvo::MediaHistory;

// Recent files and resume positions, kept in the settings file's "Player"
// section and read back at the next start.
class tst_MediaHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void worthResuming_data();
    void worthResuming();
    void positionsKeptAcrossStarts();
    void newestTwoHundredPositionsKept();
    void recentFiles();
    void vanishedRecentFileDroppedAtNextStart();
    void sources_data();
    void sources();
    void unreadableValues_data();
    void unreadableValues();

private:
    QString settingsFile() const { return m_dir.filePath(QStringLiteral("orvellaplayer.ini")); }
    QString touch(const QString &name) const;

    // Lives as long as the test object, so files made by one test are still there for the next;
    // only the settings file is removed in between.
    QTemporaryDir m_dir;
};

// Qt Test calls this before each test function and each data row, so no row sees what another
// stored. If there is no settings file yet, remove() just returns false, which does no harm.
void tst_MediaHistory::init()
{
    QVERIFY(m_dir.isValid());
    QFile::remove(settingsFile());
}

// Returns the full path, or an empty string if the file could not be created. Tests that read
// recent files back need real files, because an entry whose file has gone is dropped on reading.
QString tst_MediaHistory::touch(const QString &name) const
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    return path;
}

// Times are in milliseconds. The rows fix three limits: at least 30000 into the file, at most 95 %
// of its length, and a length above 180000.
void tst_MediaHistory::worthResuming_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<bool>("remembered");

    const qint64 fourMinutes = 240000;
    QTest::newRow("4 min, left at 1:40") << fourMinutes << qint64(100000) << true;
    QTest::newRow("4 min, left at 0:30") << fourMinutes << qint64(30000) << true;
    QTest::newRow("4 min, left at 0:29") << fourMinutes << qint64(29999) << false;
    // 95 % of 240000 is 228000, which still counts; one millisecond more does not.
    QTest::newRow("4 min, left at 95 %") << fourMinutes << qint64(228000) << true;
    QTest::newRow("4 min, left past 95 %") << fourMinutes << qint64(228001) << false;
    QTest::newRow("4 min, finished") << fourMinutes << fourMinutes << false;
    // The length limit is exclusive: 180000 is too short, 180001 is enough. The position of 100000
    // is well below 95 %, 171000 here, so the length alone decides.
    QTest::newRow("exactly 3 min") << qint64(180000) << qint64(100000) << false;
    QTest::newRow("just over 3 min") << qint64(180001) << qint64(100000) << true;
    QTest::newRow("2 min") << qint64(120000) << qint64(60000) << false;
    // A length of 0 leaves nothing to measure the position against, and nothing is remembered.
    QTest::newRow("length unknown") << qint64(0) << qint64(100000) << false;
    QTest::newRow("2 hours, left at 1:10:00") << qint64(7200000) << qint64(4200000) << true;
}

void tst_MediaHistory::worthResuming()
{
    // The columns run duration, then position, but leave() takes the position first. Both are
    // qint64, so the compiler would not notice a swap.
    QFETCH(qint64, duration);
    QFETCH(qint64, position);
    QFETCH(bool, remembered);

    const QString file = touch(QStringLiteral("film.mkv"));
    {
        MediaHistory history;
        history.setFileName(settingsFile());
        // Left once where it is worth resuming, then at the row's position:
        // the last leaving counts.
        QVERIFY(history.leave(file, 60000, 600000));
        // Where the row is not worth resuming, leave() returns false and must also drop the 60000
        // stored just before: 0 is expected, not 60000.
        QCOMPARE(history.leave(file, position, duration), remembered);
        QCOMPARE(history.resumePosition(file), remembered ? position : 0);
    }
    // The dropped position must be gone from the file too, not just from the first object's
    // memory.
    MediaHistory next;
    next.setFileName(settingsFile());
    QCOMPARE(next.resumePosition(file), remembered ? position : 0);
}

void tst_MediaHistory::positionsKeptAcrossStarts()
{
    const QString a = touch(QStringLiteral("a.mkv"));
    const QString b = touch(QStringLiteral("b.mkv"));
    {
        MediaHistory history;
        history.setFileName(settingsFile());
        QVERIFY(history.leave(a, 100000, 240000));
        // Stored under a file URL and read back below under the plain path: both spellings mean
        // one entry.
        QVERIFY(history.leave(QUrl::fromLocalFile(b).toString(), 200000, 3600000));
        history.forgetPosition(a);
    }
    MediaHistory next;
    next.setFileName(settingsFile());
    QCOMPARE(next.resumePosition(a), qint64(0));
    QCOMPARE(next.resumePosition(b), qint64(200000));
    // The identity's section is not touched.
    QSettings file(settingsFile(), QSettings::IniFormat);
    // childGroups() lists the sections of the file, so this shows that no other section was
    // created.
    QCOMPARE(file.childGroups(), QStringList{QStringLiteral("Player")});
}

void tst_MediaHistory::newestTwoHundredPositionsKept()
{
    // The test creates none of these files: a position, unlike a recent file, is kept without its
    // file being there.
    const auto path = [](int i) { return QStringLiteral("/media/film %1.mkv").arg(i); };
    {
        MediaHistory history;
        history.setFileName(settingsFile());
        // Each film gets a position of its own, so a value read back shows which film it belongs
        // to. All lie between 30000 and 95 % of the length, 570000, and are therefore stored.
        for (int i = 0; i < 200; ++i)
            QVERIFY(history.leave(path(i), 60000 + i, 600000));
        // Leaving the oldest again makes it the newest.
        QVERIFY(history.leave(path(0), 99000, 600000));
        // The order is now 1 to 199, then 0. Five more films would make 205, so the five at the
        // old end, 1 to 5, have to go.
        for (int i = 200; i < 205; ++i)
            QVERIFY(history.leave(path(i), 60000 + i, 600000));
    }
    MediaHistory next;
    next.setFileName(settingsFile());
    int kept = 0;
    for (int i = 0; i < 205; ++i)
        kept += next.resumePosition(path(i)) > 0 ? 1 : 0;
    // 205 paths are asked for and 5 have no position, which leaves 200.
    QCOMPARE(kept, MediaHistory::maximumPositions);
    // The oldest went: 1 to 5, not 0.
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(next.resumePosition(path(i)), qint64(0));
    QCOMPARE(next.resumePosition(path(0)), qint64(99000));
    QCOMPARE(next.resumePosition(path(6)), qint64(60006));
    QCOMPARE(next.resumePosition(path(204)), qint64(60204));
}

void tst_MediaHistory::recentFiles()
{
    QStringList files;
    for (int i = 0; i < 12; ++i)
        files.append(touch(QStringLiteral("clip%1.mp4").arg(i)));
    {
        MediaHistory history;
        history.setFileName(settingsFile());
        QSignalSpy changed(&history, &MediaHistory::recentFilesChanged);
        history.addRecentFile(files.at(0));
        history.addRecentFile(QUrl::fromLocalFile(files.at(1)).toString());
        history.addRecentFile(files.at(2));
        // Newest first. The second file was added as a URL and is listed as a path.
        QCOMPARE(history.recentFiles(), (QStringList{files.at(2), files.at(1), files.at(0)}));
        // Opened again: it moves to the top, once.
        history.addRecentFile(files.at(0));
        QCOMPARE(history.recentFiles(), (QStringList{files.at(0), files.at(2), files.at(1)}));
        // Already at the top, so nothing changes and no signal is sent: three additions and one
        // move make the 4 counted below.
        history.addRecentFile(files.at(0));
        QCOMPARE(changed.count(), 4);
        // Not files: left out.
        history.addRecentFile(QStringLiteral("http://example.com/stream.mp3"));
        history.addRecentFile(QStringLiteral("relative.mp4"));
        history.addRecentFile(QString());
        QCOMPARE(history.recentFiles().size(), 3);
        // Ten at most, the oldest dropped.
        for (const QString &file : files)
            history.addRecentFile(file);
        // Files 0 to 11 were added in turn, so 11 is on top and ten places reach down to 2; 0 and
        // 1 are dropped.
        QCOMPARE(history.recentFiles().size(), MediaHistory::maximumRecentFiles);
        QCOMPARE(history.recentFiles().constFirst(), files.at(11));
        QCOMPARE(history.recentFiles().constLast(), files.at(2));
    }
    {
        MediaHistory next;
        next.setFileName(settingsFile());
        QCOMPARE(next.recentFiles().size(), MediaHistory::maximumRecentFiles);
        QCOMPARE(next.recentFiles().constFirst(), files.at(11));
        // Clearing must reach the settings file as well, which the third object checks.
        next.clearRecentFiles();
        QVERIFY(next.recentFiles().isEmpty());
    }
    MediaHistory cleared;
    cleared.setFileName(settingsFile());
    QVERIFY(cleared.recentFiles().isEmpty());
}

void tst_MediaHistory::vanishedRecentFileDroppedAtNextStart()
{
    const QString kept = touch(QStringLiteral("kept.mp4"));
    const QString gone = touch(QStringLiteral("gone.mp4"));
    {
        MediaHistory history;
        history.setFileName(settingsFile());
        history.addRecentFile(kept);
        history.addRecentFile(gone);
        // The list is not thinned out while the object runs; exists() is how a caller learns that
        // an entry has lost its file.
        QVERIFY(QFile::remove(gone));
        // Still listed in this run, known to be gone.
        QCOMPARE(history.recentFiles(), (QStringList{gone, kept}));
        QVERIFY(!history.exists(gone));
        QVERIFY(history.exists(kept));
    }
    MediaHistory next;
    next.setFileName(settingsFile());
    QCOMPARE(next.recentFiles(), QStringList{kept});
    // And for good, even if a file of that name comes back later.
    QVERIFY(!touch(QStringLiteral("gone.mp4")).isEmpty());
    // The previous object must have written the shortened list back, and that while it is still
    // alive. Otherwise the file created again above would bring its entry back.
    MediaHistory third;
    third.setFileName(settingsFile());
    QCOMPARE(third.recentFiles(), QStringList{kept});
}

void tst_MediaHistory::sources_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("path");

    QTest::newRow("path") << QStringLiteral("/media/a b.mkv") << QStringLiteral("/media/a b.mkv");
    QTest::newRow("file URL") << QStringLiteral("file:///media/a%20b.mkv") << QStringLiteral("/media/a b.mkv");
    // Parsed as a URL, everything from the hash on would be a fragment and be lost, so a plain
    // path must not be treated as one.
    QTest::newRow("path with a hash") << QStringLiteral("/media/#1.mkv") << QStringLiteral("/media/#1.mkv");
    // "x/.." cancels out in the text alone, without a folder of that name, so different spellings
    // of a path share one entry.
    QTest::newRow("untidy path") << QStringLiteral("/media/./x/../a.mkv") << QStringLiteral("/media/a.mkv");
    // An empty result means that the source cannot be remembered. What a relative path points to
    // would depend on the current folder.
    QTest::newRow("relative path") << QStringLiteral("a.mkv") << QString();
    QTest::newRow("web address") << QStringLiteral("https://example.com/a.mkv") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void tst_MediaHistory::sources()
{
    QFETCH(QString, source);
    QFETCH(QString, path);
    QCOMPARE(MediaHistory::pathOf(source), path);
}

void tst_MediaHistory::unreadableValues_data()
{
    QTest::addColumn<QString>("recentFiles");
    QTest::addColumn<QString>("positions");
    QTest::addColumn<int>("recentCount");
    QTest::addColumn<qint64>("position");

    // FILM stands for the file's path. Stored by a good run: one recent file, one position of 100000.
    QTest::newRow("good") << QStringLiteral("[\"FILM\"]") << QStringLiteral("[[\"FILM\",100000]]") << 1 << qint64(100000);
    QTest::newRow("empty") << QString() << QString() << 0 << qint64(0);
    QTest::newRow("not JSON") << QStringLiteral("FILM") << QStringLiteral("100000") << 0 << qint64(0);
    // Valid JSON of the wrong shape: both values have to be arrays on the outside.
    QTest::newRow("objects") << QStringLiteral("{\"a\":\"FILM\"}") << QStringLiteral("{\"FILM\":100000}") << 0 << qint64(0);
    // Nothing is converted: 1 and null are not paths, and "100000" in quotes is a string, not a
    // number.
    QTest::newRow("wrong types") << QStringLiteral("[1, null]") << QStringLiteral("[[\"FILM\",\"100000\"]]") << 0
                                 << qint64(0);
    // The two values are judged apart, so a bad position costs only itself and the recent file
    // stays.
    QTest::newRow("negative position") << QStringLiteral("[\"FILM\"]") << QStringLiteral("[[\"FILM\",-100000]]") << 1
                                       << qint64(0);
    // A position must be a whole number; 100000.5 is dropped, not rounded.
    QTest::newRow("fraction") << QStringLiteral("[\"FILM\"]") << QStringLiteral("[[\"FILM\",100000.5]]") << 1 << qint64(0);
    // An entry is exactly a path and a position, so a third element invalidates it.
    QTest::newRow("entry too long") << QStringLiteral("[\"FILM\"]") << QStringLiteral("[[\"FILM\",100000,1]]") << 1
                                    << qint64(0);
    QTest::newRow("relative path") << QStringLiteral("[\"film.mkv\"]") << QStringLiteral("[[\"film.mkv\",100000]]")
                                   << 0 << qint64(0);
    // A repeated recent file is listed once. Among repeated positions the later one wins: 100000,
    // not 50000.
    QTest::newRow("twice") << QStringLiteral("[\"FILM\",\"FILM\"]")
                           << QStringLiteral("[[\"FILM\",50000],[\"FILM\",100000]]") << 1 << qint64(100000);
}

void tst_MediaHistory::unreadableValues()
{
    QFETCH(QString, recentFiles);
    QFETCH(QString, positions);
    QFETCH(int, recentCount);
    QFETCH(qint64, position);

    const QString film = touch(QStringLiteral("film.mkv"));
    {
        // The scope ends the QSettings object, and with it the writing, before MediaHistory is
        // given the file. Section and keys must be the ones MediaHistory reads; if they differed,
        // the "good" row would fail.
        QSettings file(settingsFile(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Player"));
        // Qt's paths use forward slashes, so the path fits between the JSON quotes without
        // backslashes to escape.
        file.setValue(QStringLiteral("recentFiles"), QString(recentFiles).replace(QStringLiteral("FILM"), film));
        file.setValue(QStringLiteral("resumePositions"), QString(positions).replace(QStringLiteral("FILM"), film));
    }
    MediaHistory history;
    history.setFileName(settingsFile());
    QCOMPARE(history.recentFiles().size(), recentCount);
    QCOMPARE(history.resumePosition(film), position);
    // It goes on working from there.
    QVERIFY(history.leave(film, 120000, 240000));
    history.addRecentFile(film);
    // The earlier object is still alive here, so what it was told must be stored when its calls
    // return, not when it is destroyed.
    MediaHistory next;
    next.setFileName(settingsFile());
    QCOMPARE(next.resumePosition(film), qint64(120000));
    // Still one entry, even in the rows where the film was already listed.
    QCOMPARE(next.recentFiles(), QStringList{film});
}

QTEST_GUILESS_MAIN(tst_MediaHistory)

#include "tst_mediahistory.moc"
