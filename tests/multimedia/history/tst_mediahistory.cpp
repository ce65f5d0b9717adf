#include "eventloopwatch.h"
#include "history/mediahistory.h"
#include "smalldisk.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QProcess>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <cstdio>

using Korvo::MediaHistory;

namespace {

// Set to the settings file, the test program is a second window's history.
const char writerVariable[] = "ORVELLA_HISTORY_WRITER";

QMutex warningsMutex;
QStringList warnings;
QtMessageHandler previousHandler = nullptr;

void collectWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg) {
        QMutexLocker locker(&warningsMutex);
        warnings.append(message);
    }
    previousHandler(type, context, message);
}

int warningCount()
{
    QMutexLocker locker(&warningsMutex);
    return warnings.size();
}

QString film(const QString &name, int index)
{
    return QStringLiteral("/media/%1 %2.mkv").arg(name).arg(index);
}

// What one window does while another does the same: leaves 60 files, opens
// 5 of them, and stores a key of its own in the same section as the
// window's other settings do.
void writeAsWindow(MediaHistory &history, const QString &name)
{
    for (int i = 0; i < 60; ++i) {
        QVERIFY(history.leave(film(name, i), 60000 + i, 600000));
        if (i % 12 == 0)
            history.addRecentFile(film(name, i));
        if (i == 30) {
            QSettings settings(history.fileName(), QSettings::IniFormat);
            settings.setValue(QStringLiteral("Player/%1").arg(name), i);
        }
    }
}

// The second window: starts, says so, and writes once told to go.
int runWriter(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    MediaHistory history;
    history.setFileName(qEnvironmentVariable(writerVariable));
    std::puts("ready");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    writeAsWindow(history, QStringLiteral("child"));
    return 0;
}

// An INI line holding `value` as QSettings writes a string.
QByteArray iniLine(const QByteArray &key, const QByteArray &value)
{
    QByteArray line = key + "=\"";
    line.reserve(line.size() + value.size() * 5 / 4 + 2);
    for (const char c : value) {
        if (c == '\\' || c == '"')
            line += '\\';
        line += c;
    }
    return line + "\"\n";
}

QByteArray positionsJson(int count, const QString &last)
{
    QByteArray json = "[";
    json.reserve(40 * (count + 1) + last.size());
    for (int i = 0; i < count; ++i)
        json += "[\"/media/film " + QByteArray::number(i) + ".mkv\",100000],";
    json += "[\"" + last.toUtf8() + "\",100000]]";
    return json;
}

QByteArray recentFilesJson(int count, const QString &last)
{
    QByteArray json = "[";
    json.reserve(30 * (count + 1) + last.size());
    for (int i = 0; i < count; ++i)
        json += "\"/media/song " + QByteArray::number(i) + ".mp3\",";
    json += "\"" + last.toUtf8() + "\"]";
    return json;
}

} // namespace

// Recent files and resume positions, kept in the settings file's "Player"
// section and read back at the next start.
class tst_MediaHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void worthResuming_data();
    void worthResuming();
    void positionsKeptAcrossStarts();
    void newestTwoHundredPositionsKept();
    void recentFiles();
    void missingRecentFileKeptUntilItComesBack();
    void twoWritersKeepBothChanges();
    void twoProcessesKeepBothChanges();
    void sources_data();
    void sources();
    void entries_data();
    void entries();
    void unreadableValues_data();
    void unreadableValues();
    void hostileHistoryLeavesEventLoopFree_data();
    void hostileHistoryLeavesEventLoopFree();
    void unreadableSettingsLeftAlone_data();
    void unreadableSettingsLeftAlone();

private:
    QString settingsFile() const { return m_dir.filePath(QStringLiteral("orvellaplayer.ini")); }
    QString touch(const QString &name) const;

    QTemporaryDir m_dir;
};

void tst_MediaHistory::initTestCase()
{
    previousHandler = qInstallMessageHandler(collectWarning);
}

void tst_MediaHistory::init()
{
    QVERIFY(m_dir.isValid());
    QFile::remove(settingsFile());
    QMutexLocker locker(&warningsMutex);
    warnings.clear();
}

QString tst_MediaHistory::touch(const QString &name) const
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    return path;
}

void tst_MediaHistory::worthResuming_data()
{
    QTest::addColumn<qint64>("duration");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<bool>("remembered");

    const qint64 fourMinutes = 240000;
    QTest::newRow("4 min, left at 1:40") << fourMinutes << qint64(100000) << true;
    QTest::newRow("4 min, left at 0:30") << fourMinutes << qint64(30000) << true;
    QTest::newRow("4 min, left at 0:29") << fourMinutes << qint64(29999) << false;
    QTest::newRow("4 min, left at 95 %") << fourMinutes << qint64(228000) << true;
    QTest::newRow("4 min, left past 95 %") << fourMinutes << qint64(228001) << false;
    QTest::newRow("4 min, finished") << fourMinutes << fourMinutes << false;
    QTest::newRow("exactly 3 min") << qint64(180000) << qint64(100000) << false;
    QTest::newRow("just over 3 min") << qint64(180001) << qint64(100000) << true;
    QTest::newRow("2 min") << qint64(120000) << qint64(60000) << false;
    QTest::newRow("length unknown") << qint64(0) << qint64(100000) << false;
    QTest::newRow("2 hours, left at 1:10:00") << qint64(7200000) << qint64(4200000) << true;
}

void tst_MediaHistory::worthResuming()
{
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
        QCOMPARE(history.leave(file, position, duration), remembered);
        QCOMPARE(history.resumePosition(file), remembered ? position : 0);
    }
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
        QVERIFY(history.leave(QUrl::fromLocalFile(b).toString(), 200000, 3600000));
        history.forgetPosition(a);
    }
    MediaHistory next;
    next.setFileName(settingsFile());
    QCOMPARE(next.resumePosition(a), qint64(0));
    QCOMPARE(next.resumePosition(b), qint64(200000));
    // The identity's section is not touched.
    QSettings file(settingsFile(), QSettings::IniFormat);
    QCOMPARE(file.childGroups(), QStringList{QStringLiteral("Player")});
}

void tst_MediaHistory::newestTwoHundredPositionsKept()
{
    const auto path = [](int i) { return QStringLiteral("/media/film %1.mkv").arg(i); };
    {
        MediaHistory history;
        history.setFileName(settingsFile());
        for (int i = 0; i < 200; ++i)
            QVERIFY(history.leave(path(i), 60000 + i, 600000));
        // Leaving the oldest again makes it the newest.
        QVERIFY(history.leave(path(0), 99000, 600000));
        for (int i = 200; i < 205; ++i)
            QVERIFY(history.leave(path(i), 60000 + i, 600000));
    }
    MediaHistory next;
    next.setFileName(settingsFile());
    int kept = 0;
    for (int i = 0; i < 205; ++i)
        kept += next.resumePosition(path(i)) > 0 ? 1 : 0;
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
        QCOMPARE(history.recentFiles(), (QStringList{files.at(2), files.at(1), files.at(0)}));
        // Opened again: it moves to the top, once.
        history.addRecentFile(files.at(0));
        QCOMPARE(history.recentFiles(), (QStringList{files.at(0), files.at(2), files.at(1)}));
        history.addRecentFile(files.at(0));
        QCOMPARE(changed.count(), 4);
        // An address joins, without the user name and password it carries;
        // what is neither a file nor an address is left out.
        history.addRecentFile(QStringLiteral("http://user:secret@example.com/stream.mp3"));
        QCOMPARE(history.recentFiles().constFirst(), QStringLiteral("http://example.com/stream.mp3"));
        history.addRecentFile(QStringLiteral("relative.mp4"));
        history.addRecentFile(QStringLiteral("screen://"));
        history.addRecentFile(QString());
        QCOMPARE(history.recentFiles().size(), 4);
        // Ten at most, the oldest dropped.
        for (const QString &file : files)
            history.addRecentFile(file);
        QCOMPARE(history.recentFiles().size(), MediaHistory::maximumRecentFiles);
        QCOMPARE(history.recentFiles().constFirst(), files.at(11));
        QCOMPARE(history.recentFiles().constLast(), files.at(2));
    }
    {
        MediaHistory next;
        next.setFileName(settingsFile());
        QCOMPARE(next.recentFiles().size(), MediaHistory::maximumRecentFiles);
        QCOMPARE(next.recentFiles().constFirst(), files.at(11));
        next.clearRecentFiles();
        QVERIFY(next.recentFiles().isEmpty());
    }
    MediaHistory cleared;
    cleared.setFileName(settingsFile());
    QVERIFY(cleared.recentFiles().isEmpty());
}

void tst_MediaHistory::missingRecentFileKeptUntilItComesBack()
{
    // A song on a stick that is unplugged (its folder moved away) and
    // plugged in again.
    const QString kept = touch(QStringLiteral("kept.mp4"));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("stick")));
    const QString song = touch(QStringLiteral("stick/song.mp3"));
    {
        MediaHistory history;
        history.setFileName(settingsFile());
        history.addRecentFile(kept);
        history.addRecentFile(song);
    }
    QVERIFY(QDir(m_dir.path()).rename(QStringLiteral("stick"), QStringLiteral("unplugged")));

    // Nothing is left out at the start, nor looked for.
    MediaHistory next;
    QSignalSpy missingChanged(&next, &MediaHistory::missingFilesChanged);
    next.setFileName(settingsFile());
    QCOMPARE(next.recentFiles(), (QStringList{song, kept}));
    QVERIFY(next.missingFiles().isEmpty());
    QVERIFY(missingChanged.isEmpty());

    // Looked for when the menu opens: known missing once the answer comes.
    next.checkRecentFiles();
    QTRY_COMPARE(next.missingFiles(), QStringList{song});
    QCOMPARE(missingChanged.count(), 1);

    // Still listed at the next start, ...
    {
        MediaHistory third;
        third.setFileName(settingsFile());
        QCOMPARE(third.recentFiles(), (QStringList{song, kept}));
    }
    // ... and present again once the stick is back.
    QVERIFY(QDir(m_dir.path()).rename(QStringLiteral("unplugged"), QStringLiteral("stick")));
    next.checkRecentFiles();
    QTRY_VERIFY(next.missingFiles().isEmpty());
    QCOMPARE(missingChanged.count(), 2);
    QCOMPARE(next.recentFiles(), (QStringList{song, kept}));

    // Pushed off by newer files, it is forgotten as missing too.
    QVERIFY(QDir(m_dir.path()).rename(QStringLiteral("stick"), QStringLiteral("unplugged")));
    next.checkRecentFiles();
    QTRY_COMPARE(next.missingFiles(), QStringList{song});
    next.clearRecentFiles();
    QVERIFY(next.missingFiles().isEmpty());
}

void tst_MediaHistory::twoWritersKeepBothChanges()
{
    const QString a = touch(QStringLiteral("a.mkv"));
    const QString b = touch(QStringLiteral("b.mkv"));
    {
        MediaHistory first;
        MediaHistory second;
        first.setFileName(settingsFile());
        second.setFileName(settingsFile());
        // Each knows only its own changes, and writes while the other does
        // (each in the order they were made).
        first.addRecentFile(a);
        second.addRecentFile(b);
        QVERIFY(first.leave(a, 100000, 600000));
        QVERIFY(second.leave(b, 200000, 600000));
        QCOMPARE(first.recentFiles(), QStringList{a});
        QCOMPARE(second.recentFiles(), QStringList{b});

        // Each reads the other's before it resumes a file, and when the menu
        // opens.
        QTRY_COMPARE(second.resumePosition(a), qint64(100000));
        QTRY_COMPARE(first.resumePosition(b), qint64(200000));
        second.checkRecentFiles();
        QCOMPARE(QSet<QString>(second.recentFiles().cbegin(), second.recentFiles().cend()), (QSet<QString>{a, b}));

        // A position forgotten in one is gone in the other as well.
        second.forgetPosition(a);
        QTRY_COMPARE(first.resumePosition(a), qint64(0));
        QCOMPARE(first.resumePosition(b), qint64(200000));
    }
    MediaHistory next;
    next.setFileName(settingsFile());
    QCOMPARE(next.resumePosition(a), qint64(0));
    QCOMPARE(next.resumePosition(b), qint64(200000));
    QCOMPARE(next.recentFiles().size(), 2);
}

void tst_MediaHistory::twoProcessesKeepBothChanges()
{
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("User/uuid"), QStringLiteral("kept"));
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(writerVariable), settingsFile());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(child.canReadLine(), 30000);
    QCOMPARE(child.readLine(), QByteArray("ready\n"));
    {
        MediaHistory history;
        history.setFileName(settingsFile());
        // Both go at once.
        child.write("go\n");
        QVERIFY(child.waitForBytesWritten());
        writeAsWindow(history, QStringLiteral("parent"));
    }
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    MediaHistory next;
    next.setFileName(settingsFile());
    for (const QString &name : {QStringLiteral("parent"), QStringLiteral("child")}) {
        for (int i = 0; i < 60; ++i)
            QCOMPARE(next.resumePosition(film(name, i)), qint64(60000 + i));
    }
    QStringList recent;
    for (const QString &name : {QStringLiteral("parent"), QStringLiteral("child")}) {
        for (int i = 0; i < 60; i += 12)
            recent.append(film(name, i));
    }
    QStringList stored = next.recentFiles();
    stored.sort();
    recent.sort();
    QCOMPARE(stored, recent);
    // The keys the windows' other settings wrote meanwhile stay, and so do
    // the history's beside them.
    QSettings settings(settingsFile(), QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("User/uuid")).toString(), QStringLiteral("kept"));
    QCOMPARE(settings.value(QStringLiteral("Player/parent")).toInt(), 30);
    QCOMPARE(settings.value(QStringLiteral("Player/child")).toInt(), 30);
}

void tst_MediaHistory::sources_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("path");

    QTest::newRow("path") << QStringLiteral("/media/a b.mkv") << QStringLiteral("/media/a b.mkv");
    QTest::newRow("file URL") << QStringLiteral("file:///media/a%20b.mkv") << QStringLiteral("/media/a b.mkv");
    QTest::newRow("path with a hash") << QStringLiteral("/media/#1.mkv") << QStringLiteral("/media/#1.mkv");
    QTest::newRow("untidy path") << QStringLiteral("/media/./x/../a.mkv") << QStringLiteral("/media/a.mkv");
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

void tst_MediaHistory::entries_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("entry");

    QTest::newRow("path") << QStringLiteral("/media/a b.mkv") << QStringLiteral("/media/a b.mkv");
    QTest::newRow("file URL") << QStringLiteral("file:///media/a%20b.mkv") << QStringLiteral("/media/a b.mkv");
    QTest::newRow("address") << QStringLiteral("https://example.com/a.mkv") << QStringLiteral("https://example.com/a.mkv");
    QTest::newRow("address with a password") << QStringLiteral("rtsp://admin:secret@10.0.0.1:554/s?x=1")
                                             << QStringLiteral("rtsp://10.0.0.1:554/s?x=1");
    QTest::newRow("address with a space") << QStringLiteral("http://example.com/a b.mp3")
                                          << QStringLiteral("http://example.com/a%20b.mp3");
    QTest::newRow("not an address the player opens") << QStringLiteral("screen://") << QString();
    QTest::newRow("relative path") << QStringLiteral("a.mkv") << QString();
}

void tst_MediaHistory::entries()
{
    QFETCH(QString, source);
    QFETCH(QString, entry);
    QCOMPARE(MediaHistory::entryOf(source), entry);

    // Kept as such, and read back so.
    {
        MediaHistory history;
        history.setFileName(settingsFile());
        history.addRecentFile(source);
        QCOMPARE(history.recentFiles(), entry.isEmpty() ? QStringList() : QStringList{entry});
        history.leave(source, 61000, 400000);
        QCOMPARE(history.resumePosition(source), entry.isEmpty() ? 0 : 61000);
    }
    MediaHistory next;
    next.setFileName(settingsFile());
    QCOMPARE(next.recentFiles(), entry.isEmpty() ? QStringList() : QStringList{entry});
    QCOMPARE(next.resumePosition(entry.isEmpty() ? source : entry), entry.isEmpty() ? 0 : 61000);
}

void tst_MediaHistory::unreadableValues_data()
{
    QTest::addColumn<QString>("recentFiles");
    QTest::addColumn<QString>("positions");
    QTest::addColumn<int>("recentCount");
    QTest::addColumn<qint64>("position");
    // One for each value that could not be read whole.
    QTest::addColumn<int>("warned");

    // FILM stands for the file's path. Stored by a good run: one recent file, one position of 100000.
    QTest::newRow("good") << QStringLiteral("[\"FILM\"]") << QStringLiteral("[[\"FILM\",100000]]") << 1 << qint64(100000)
                          << 0;
    QTest::newRow("empty") << QString() << QString() << 0 << qint64(0) << 0;
    QTest::newRow("not JSON") << QStringLiteral("FILM") << QStringLiteral("100000") << 0 << qint64(0) << 2;
    QTest::newRow("objects") << QStringLiteral("{\"a\":\"FILM\"}") << QStringLiteral("{\"FILM\":100000}") << 0
                             << qint64(0) << 2;
    QTest::newRow("wrong types") << QStringLiteral("[1, null]") << QStringLiteral("[[\"FILM\",\"100000\"]]") << 0
                                 << qint64(0) << 2;
    QTest::newRow("negative position") << QStringLiteral("[\"FILM\"]") << QStringLiteral("[[\"FILM\",-100000]]") << 1
                                       << qint64(0) << 1;
    QTest::newRow("fraction") << QStringLiteral("[\"FILM\"]") << QStringLiteral("[[\"FILM\",100000.5]]") << 1
                              << qint64(0) << 1;
    QTest::newRow("entry too long") << QStringLiteral("[\"FILM\"]") << QStringLiteral("[[\"FILM\",100000,1]]") << 1
                                    << qint64(0) << 1;
    QTest::newRow("relative path") << QStringLiteral("[\"film.mkv\"]") << QStringLiteral("[[\"film.mkv\",100000]]")
                                   << 0 << qint64(0) << 2;
    QTest::newRow("twice") << QStringLiteral("[\"FILM\",\"FILM\"]")
                           << QStringLiteral("[[\"FILM\",50000],[\"FILM\",100000]]") << 1 << qint64(100000) << 0;
}

void tst_MediaHistory::unreadableValues()
{
    QFETCH(QString, recentFiles);
    QFETCH(QString, positions);
    QFETCH(int, recentCount);
    QFETCH(qint64, position);
    QFETCH(int, warned);

    const QString film = touch(QStringLiteral("film.mkv"));
    {
        QSettings file(settingsFile(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("Player"));
        file.setValue(QStringLiteral("recentFiles"), QString(recentFiles).replace(QStringLiteral("FILM"), film));
        file.setValue(QStringLiteral("resumePositions"), QString(positions).replace(QStringLiteral("FILM"), film));
    }
    {
        MediaHistory history;
        history.setFileName(settingsFile());
        QCOMPARE(history.recentFiles().size(), recentCount);
        QCOMPARE(history.resumePosition(film), position);
        QCOMPARE(warningCount(), warned);
        // It goes on working from there.
        QVERIFY(history.leave(film, 120000, 240000));
        history.addRecentFile(film);
    }
    MediaHistory next;
    next.setFileName(settingsFile());
    QCOMPARE(next.resumePosition(film), qint64(120000));
    QCOMPARE(next.recentFiles(), QStringList{film});
    // Written back readable: warned of once only.
    QCOMPARE(warningCount(), warned);
}

void tst_MediaHistory::hostileHistoryLeavesEventLoopFree_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("recentFiles");
    QTest::addColumn<qint64>("position");
    QTest::addColumn<int>("warned");
    // Whether the history's values are written back small.
    QTest::addColumn<bool>("tidied");
    // Where "film 19999" of the many positions is kept.
    QTest::addColumn<qint64>("newestOfMany");

    const QString film = touch(QStringLiteral("film.mkv"));
    const QByteArray recent = iniLine("recentFiles", recentFilesJson(0, film));
    const QByteArray position = iniLine("resumePositions", positionsJson(0, film));

    // 35 MB: dropped unread, off the event loop's thread.
    QTest::newRow("a million positions")
        << QByteArray("[Player]\n" + recent + iniLine("resumePositions", positionsJson(1000000, film)))
        << QStringList{film}
        << qint64(0) << 1 << true << qint64(0);
    QTest::newRow("a million recent files")
        << QByteArray("[Player]\n" + iniLine("recentFiles", recentFilesJson(1000000, film)) + position)
        << QStringList()
        << qint64(100000) << 1 << true << qint64(0);
    // Read where it is asked for: the newest 200 are kept.
    QTest::newRow("twenty thousand positions")
        << QByteArray("[Player]\n" + recent + iniLine("resumePositions", positionsJson(20000, film)))
        << QStringList{film}
        << qint64(100000) << 1 << true << qint64(100000);
    // A list where a string belongs, and entries of the wrong types.
    QTest::newRow("wrong types")
        << QByteArray("[Player]\nrecentFiles=a, b\n"
                      + iniLine("resumePositions", "[[\"" + film.toUtf8() + "\",\"1\"],[1,2],{\"a\":1},[\""
                                                       + film.toUtf8() + "\",100000]]"))
        << QStringList() << qint64(100000) << 2 << true << qint64(0);
    // 30 MB that are none of the history's: it is read whole, off the
    // event loop's thread.
    QByteArray junk = "[Junk]\n";
    junk.reserve(31000000);
    for (int i = 0; i < 30; ++i)
        junk += "key" + QByteArray::number(i) + "=" + QByteArray(1000000, 'x') + "\n";
    QTest::newRow("a huge file") << QByteArray(junk + "[Player]\n" + recent + position) << QStringList{film} << qint64(100000) << 0
                                 << false << qint64(0);
}

void tst_MediaHistory::hostileHistoryLeavesEventLoopFree()
{
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, recentFiles);
    QFETCH(qint64, position);
    QFETCH(int, warned);
    QFETCH(bool, tidied);
    QFETCH(qint64, newestOfMany);
    // Reading a small file takes a few milliseconds; the quadratic reading
    // of 20 000 positions took most of a second, and a file of many
    // megabytes read on this thread takes seconds.
    const qint64 bound = 500;

    const QString film = m_dir.filePath(QStringLiteral("film.mkv"));
    const QString other = touch(QStringLiteral("other.mkv"));
    {
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(stored), qint64(stored.size()));
    }

    {
        MediaHistory history;
        EventLoopWatch watch;
        watch.start();
        QTimer::singleShot(20, &history, [&] { history.setFileName(settingsFile()); });
        // Meanwhile the window asks and changes as it would.
        QTRY_COMPARE_WITH_TIMEOUT(history.resumePosition(film), position, 120000);
        QTRY_COMPARE_WITH_TIMEOUT(history.recentFiles(), recentFiles, 120000);
        history.checkRecentFiles();
        QVERIFY(history.leave(other, 120000, 240000));
        history.addRecentFile(other);
        QCOMPARE(history.resumePosition(other), qint64(120000));
        QCOMPARE(history.recentFiles().constFirst(), other);
        QTRY_COMPARE_WITH_TIMEOUT(warningCount(), warned, 120000);
        if (tidied)
            QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(settingsFile()).size() < 65536, 120000);
        watch.stop();
        qInfo("The event loop was away for at most %lld ms (%lld ms with waits for a processor)", watch.worstGap(),
              watch.worstWallGap());
        QVERIFY2(watch.worstGap() < bound, QByteArray::number(watch.worstGap()).constData());
    }

    // Kept what it may keep, with the change, and warned of nothing more.
    MediaHistory next;
    next.setFileName(settingsFile());
    QTRY_COMPARE_WITH_TIMEOUT(next.resumePosition(other), qint64(120000), 120000);
    QCOMPARE(next.resumePosition(film), position);
    QCOMPARE(next.recentFiles(), QStringList{other} + recentFiles);
    QCOMPARE(next.resumePosition(QStringLiteral("/media/film 19999.mkv")), newestOfMany);
    QCOMPARE(next.resumePosition(QStringLiteral("/media/film 19000.mkv")), qint64(0));
    QCOMPARE(warningCount(), warned);
}

void tst_MediaHistory::unreadableSettingsLeftAlone_data()
{
    QTest::addColumn<QByteArray>("stored"); // FILM stands for the film's path; empty for a folder
    QTest::addColumn<QString>("disk");      // "", "full" or "read-only"
    QTest::addColumn<QString>("change");    // "recent file" or "position"
    QTest::addColumn<QStringList>("recentFiles");
    QTest::addColumn<qint64>("position");
    // The file as it was afterwards; otherwise the value of this key.
    QTest::addColumn<bool>("unchanged");
    QTest::addColumn<QString>("keptKey");

    const QByteArray recent = iniLine("recentFiles", "[\"FILM\"]");
    const QByteArray position = iniLine("resumePositions", "[[\"FILM\",100000]]");
    const QStringList film{QStringLiteral("FILM")};

    // What QSettings reads of a file it cannot read whole would be all it
    // wrote back.
    QTest::newRow("invalid INI") << QByteArray("[Player]\n" + recent + position + "not a setting\n[Other\nkey=1\n")
                                 << "" << "recent file" << film << qint64(100000) << true << QString();
    QTest::newRow("binary garbage") << QByteArray("\x01\xff[\x00\xfe\n\x80\x81=\n\xc0\n[Player]\n", 21) + recent << ""
                                    << "position" << film << qint64(0) << true << QString();
    QTest::newRow("folder") << QByteArray() << "" << "recent file" << QStringList() << qint64(0) << true << QString();
    // A value of the wrong type stays for as long as its list is not changed.
    QTest::newRow("recent files of the wrong type") << QByteArray("[Player]\nrecentFiles=FILM, FILM\n" + position)
                                                    << "" << "position" << QStringList() << qint64(100000) << false
                                                    << QStringLiteral("Player/recentFiles");
    QTest::newRow("positions of the wrong type") << QByteArray("[Player]\n" + recent + "resumePositions=1, 2\n")
                                                 << "" << "recent file" << film << qint64(0) << false
                                                 << QStringLiteral("Player/resumePositions");
    QTest::newRow("full disk") << QByteArray("[Player]\n" + recent + position) << "full" << "recent file" << film
                               << qint64(100000) << true << QString();
    QTest::newRow("read-only disk") << QByteArray("[Player]\n" + recent + position) << "read-only" << "position"
                                    << film << qint64(100000) << true << QString();
}

void tst_MediaHistory::unreadableSettingsLeftAlone()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, disk);
    QFETCH(QString, change);
    QFETCH(QStringList, recentFiles);
    QFETCH(qint64, position);
    QFETCH(bool, unchanged);
    QFETCH(QString, keptKey);

    QScopedPointer<SmallDisk> smallDisk;
    if (!disk.isEmpty()) {
        smallDisk.reset(new SmallDisk(64 * 1024));
        if (!smallDisk->isMounted())
            QSKIP(qPrintable(smallDisk->error()));
    }
    const QString fileName = smallDisk ? smallDisk->filePath(QStringLiteral("orvellaplayer.ini")) : settingsFile();
    const QString film = touch(QStringLiteral("film.mkv"));
    const QString other = touch(QStringLiteral("other.mkv"));
    QDir(fileName).removeRecursively();
    stored.replace("FILM", film.toUtf8());
    if (stored.isEmpty()) {
        QVERIFY(QDir().mkpath(fileName));
        QFile inside(fileName + QStringLiteral("/the user's"));
        QVERIFY(inside.open(QIODevice::WriteOnly));
    } else {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(stored), qint64(stored.size()));
    }
    const QVariant keptValue = keptKey.isEmpty() ? QVariant() : QSettings(fileName, QSettings::IniFormat).value(keptKey);
    if (disk == QLatin1String("full"))
        QVERIFY(smallDisk->fill());
    if (disk == QLatin1String("read-only"))
        QVERIFY(smallDisk->makeReadOnly());

    {
        MediaHistory history;
        history.setFileName(fileName);
        // What could be read is there.
        QCOMPARE(history.recentFiles(), QStringList(recentFiles).replaceInStrings(QStringLiteral("FILM"), film));
        QCOMPARE(history.resumePosition(film), position);
        if (change == QLatin1String("position"))
            QVERIFY(history.leave(other, 120000, 240000));
        else
            history.addRecentFile(other);
    }

    if (stored.isEmpty()) {
        QVERIFY(QFileInfo(fileName).isDir());
        QVERIFY(QFile::exists(fileName + QStringLiteral("/the user's")));
        return;
    }
    if (unchanged) {
        QFile file(fileName);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), stored);
        return;
    }
    // The change is written, the value that could not be read is as it was.
    QVERIFY(keptValue.isValid());
    QSettings settings(fileName, QSettings::IniFormat);
    QCOMPARE(settings.value(keptKey), keptValue);
    MediaHistory next;
    next.setFileName(fileName);
    if (change == QLatin1String("position"))
        QCOMPARE(next.resumePosition(other), qint64(120000));
    else
        QCOMPARE(next.recentFiles().value(0), other);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(writerVariable))
        return runWriter(argc, argv);
    QCoreApplication application(argc, argv);
    tst_MediaHistory test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_mediahistory.moc"
