/*
 * Feeds damaged, empty, missing and oddly named files to a real MediaPlayer and checks what it
 * reports, what it goes on to play and that it settles. Signal spies are attached before any media
 * is handed over, so an early report is not lost. The number of "media changed" lines in a
 * MessageLog stands for the attempts made; an equal count before and after a wait shows that
 * nothing is being retried. Helper files are made on first use in the test data directory and
 * reused by later rows.
 */
#include "damagedmedia.h"
#include "enginetest.h"
#include "enginemedia.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <memory>

using Korvo::MediaPlayer;
using Korvo::MediaPlayerPrivate;

namespace {

// Escapes what has a meaning inside a URL: "#2" in a file name comes out as "%232".
QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

// Counts over the whole log so far, so callers compare two readings rather than expect a fixed
// number.
int mediaChanges(const MessageLog &log)
{
    int count = 0;
    for (const QString &message : log.messages()) {
        if (message.startsWith(QLatin1String("media changed")))
            ++count;
    }
    return count;
}

// Runs the event loop for `milliseconds` and returns the longest time the
// GUI thread was away from it.
qint64 longestStall(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(10);
    // Each tick measures the gap since the one before. A free event loop gives gaps of about 10
    // ms; a handler that blocks for 700 ms shows up as a gap of at least 700.
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        longest = qMax(longest, now - last);
        last = now;
    });
    ticker.start();
    while (clock.elapsed() < milliseconds)
        QTest::qWait(20);
    // The time since the last tick counts too. If the timer never fired, last is still 0 and the
    // whole elapsed time is returned.
    return qMax(longest, clock.elapsed() - last);
}

QString shortClip()
{
    return EngineMedia::shortClip();
}

QString emptyFile()
{
    const QString path = QDir(TestMedia::dataDirectory()).filePath(QStringLiteral("empty-entry.mp4"));
    QFile file(path);
    // Opening for writing is enough to create a file of zero bytes; one that exists is left as it
    // is.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    return path;
}

QString textFile()
{
    const QString path = QDir(TestMedia::dataDirectory()).filePath(QStringLiteral("text-entry.mkv"));
    QFile file(path);
    // 12 bytes repeated 100 times give 1200 bytes of plain text under a video extension. The QFile
    // destructor flushes and closes it before the caller uses the path.
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write(QByteArray("not a video\n").repeated(100));
    return path;
}

} // namespace

class tst_MediaPlayerDamaged : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void damagedFile_data();
    void damagedFile();
    void playlistMovesPastUnplayableEntries_data();
    void playlistMovesPastUnplayableEntries();
    void everyPassTriesEachEntryOnce();
    void missingFileOrFolderIsRefused_data();
    void missingFileOrFolderIsRefused();
    void fileUrlsAndPathsAreBothAccepted_data();
    void fileUrlsAndPathsAreBothAccepted();

private:
    // Filled once in initTestCase, which Qt Test runs first; damagedFile_data makes one row from
    // each case.
    QVector<DamagedMedia::Case> m_corpus;
};

void tst_MediaPlayerDamaged::initTestCase()
{
    keepEnginePluginsLoaded();
    m_corpus = DamagedMedia::corpus();
    // A corpus that came out short would let damagedFile pass on few rows. A failure here keeps Qt
    // Test from running the test functions at all.
    QVERIFY(m_corpus.size() > 40);
    QVERIFY(!shortClip().isEmpty());
}

void tst_MediaPlayerDamaged::damagedFile_data()
{
    QTest::addColumn<QString>("path");
    for (const DamagedMedia::Case &entry : qAsConst(m_corpus))
        QTest::newRow(qPrintable(entry.name)) << entry.path;
}

void tst_MediaPlayerDamaged::damagedFile()
{
    QFETCH(QString, path);

    MessageLog log;
    // Held by pointer so that the destructor can be run, and timed, at a chosen point below.
    auto player = std::make_unique<MediaPlayer>();
    player->setSize(QSizeF(320, 240));
    QSignalSpy unable(player.get(), &MediaPlayer::unableToPlay);
    // The default mode loops, which used to retry a broken file for ever.
    QCOMPARE(player->playbackMode(), MediaPlayer::Loop);
    player->appendMedia(fileUrl(path));
    player->play(0);

    const qint64 stall = longestStall(1500);
    // The result can exceed the 1500 ms window, because a blocked loop overruns it: a block from
    // 100 ms to 2600 ms returns about 2500 and fails.
    QVERIFY2(stall < 2000, qPrintable(QStringLiteral("GUI thread stalled for %1 ms").arg(stall)));

    // A damaged file may still be playable, so the absence of a report is accepted too.
    if (!unable.isEmpty()) {
        QCOMPARE(unable.count(), 1);
        QCOMPARE(unable.first().first().toString(), QDir::toNativeSeparators(path));
        // Nothing else can play: the engine must be left idle, not retrying.
        QTRY_VERIFY(!player->isPlaying());
        const int changes = mediaChanges(log);
        // Called only to run the event loop for 800 ms; the result is not needed.
        longestStall(800);
        QCOMPARE(mediaChanges(log), changes);
    }
    // Holds for files that play as well: a retry loop would flood the log.
    QVERIFY2(log.messages().size() < 200, qPrintable(QString::number(log.messages().size())));

    QElapsedTimer closing;
    closing.start();
    player.reset();
    QVERIFY2(closing.elapsed() < 5000, qPrintable(QString::number(closing.elapsed())));
}

void tst_MediaPlayerDamaged::playlistMovesPastUnplayableEntries_data()
{
    QTest::addColumn<MediaPlayer::MediaPlaybackMode>("mode");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("unplayable");
    QTest::addColumn<bool>("playsOn");

    const QString good = shortClip();
    const QString empty = emptyFile();
    const QString text = textFile();

    QTest::newRow("loop: one empty entry") << MediaPlayer::Loop << QStringList{empty} << QStringList{empty}
                                           << false;
    QTest::newRow("loop: empty, then a clip") << MediaPlayer::Loop << QStringList{empty, good}
                                              << QStringList{empty} << true;
    QTest::newRow("loop: nothing plays") << MediaPlayer::Loop << QStringList{text, empty}
                                         << QStringList{text, empty} << false;
    // Repeat stays with its own entry, so the clip after the empty file is not reached and
    // playback must end.
    QTest::newRow("repeat: empty entry") << MediaPlayer::Repeat << QStringList{empty, good}
                                         << QStringList{empty} << false;
    QTest::newRow("sequential: text, then a clip") << MediaPlayer::Sequential << QStringList{text, good}
                                                   << QStringList{text} << true;
}

void tst_MediaPlayerDamaged::playlistMovesPastUnplayableEntries()
{
    QFETCH(MediaPlayer::MediaPlaybackMode, mode);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, unplayable);
    QFETCH(bool, playsOn);

    MessageLog log;
    MediaPlayer player;
    player.setMuted(true);
    player.setPlaybackMode(mode);
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
    for (const QString &entry : entries)
        player.appendMedia(fileUrl(entry));
    player.play(0);

    QTRY_COMPARE(unable.count(), unplayable.size());
    for (int index = 0; index < unplayable.size(); ++index) {
        const QString name = QDir::toNativeSeparators(unplayable.at(index));
        // Reports must come in playlist order, with native separators.
        QCOMPARE(unable.at(index).first().toString(), name);
        QVERIFY(log.contains(QStringLiteral("unable to play ") + name));
    }

    // The report count is not compared again in this branch: a looping playlist may come round to
    // its empty entry once more.
    if (playsOn) {
        QTRY_VERIFY(player.isPlaying());
        QTRY_VERIFY(player.time() > 0);
        // Rows that play on have their clip as the last entry.
        QCOMPARE(player.source(), QDir::toNativeSeparators(entries.last()));
    } else {
        QTRY_VERIFY(!player.isPlaying());
        const int changes = mediaChanges(log);
        QTest::qWait(1000);
        QCOMPARE(mediaChanges(log), changes);
        QCOMPARE(unable.count(), unplayable.size());
    }
}

void tst_MediaPlayerDamaged::everyPassTriesEachEntryOnce()
{
    // A one-second clip and an empty file, looped: the empty file is tried
    // once after each play of the clip, and the clip goes on looping.
    MediaPlayer player;
    player.setMuted(true);
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
    player.appendMedia(fileUrl(shortClip()));
    player.appendMedia(fileUrl(emptyFile()));
    player.play(0);

    // The order is clip, report, clip, report, so two plays of the clip must finish first; hence
    // more than the default five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(unable.count(), 2, 10000);
    QTRY_VERIFY(player.isPlaying());
    QCOMPARE(player.source(), QDir::toNativeSeparators(shortClip()));
    // One more pass may end while the checks above wait; a higher count would mean repeated tries
    // within a pass.
    QVERIFY(unable.count() <= 3);
}

void tst_MediaPlayerDamaged::missingFileOrFolderIsRefused_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<QString>("path");

    const QString missing = QDir(TestMedia::dataDirectory()).filePath(QStringLiteral("no such file.mp4"));
    const QString folder = QDir(TestMedia::dataDirectory()).filePath(QStringLiteral("a folder.mkv"));
    // The folder bears a video extension, so its name alone cannot give it away. mkpath also
    // succeeds when it already exists.
    QDir().mkpath(folder);

    for (const QString &call : {QStringLiteral("append URL"), QStringLiteral("append path"),
                                QStringLiteral("play path"), QStringLiteral("play URL"),
                                QStringLiteral("source")}) {
        QTest::newRow(qPrintable(call + QStringLiteral(", missing"))) << call << missing;
        QTest::newRow(qPrintable(call + QStringLiteral(", folder"))) << call << folder;
    }
}

void tst_MediaPlayerDamaged::missingFileOrFolderIsRefused()
{
    QFETCH(QString, call);
    QFETCH(QString, path);

    MediaPlayer player;
    SignalRecorder recorder(&player);
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
    if (call == QLatin1String("append URL"))
        player.appendMedia(fileUrl(path));
    else if (call == QLatin1String("append path"))
        player.appendMedia(path);
    else if (call == QLatin1String("play path"))
        player.play(path);
    else if (call == QLatin1String("play URL"))
        player.play(fileUrl(path));
    else
        player.setSource(fileUrl(path));

    QTRY_COMPARE(unable.count(), 1);
    QCOMPARE(unable.first().first().toString(), QDir::toNativeSeparators(path));
    // Gives any late signal time to arrive before the exact list of names is compared.
    QTest::qWait(300);
    QCOMPARE(recorder.names, QStringList{QStringLiteral("unableToPlay")});
    QCOMPARE(player.playlist(), QStringList());
    QVERIFY(player.source().isEmpty());
}

void tst_MediaPlayerDamaged::fileUrlsAndPathsAreBothAccepted_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<bool>("asUrl");

    QTest::newRow("play, path") << QStringLiteral("play") << false;
    QTest::newRow("play, file URL") << QStringLiteral("play") << true;
    QTest::newRow("source, file URL") << QStringLiteral("source") << true;
    QTest::newRow("append, path") << QStringLiteral("append") << false;
    QTest::newRow("append, file URL") << QStringLiteral("append") << true;
}

void tst_MediaPlayerDamaged::fileUrlsAndPathsAreBothAccepted()
{
    QFETCH(QString, call);
    QFETCH(bool, asUrl);

    // A name that a URL must escape.
    const QString path = QDir(TestMedia::dataDirectory()).filePath(QStringLiteral("short clip #2 100%.mp4"));
    // QFile::copy does not overwrite, so it would fail on the second row.
    if (!QFile::exists(path))
        QVERIFY(QFile::copy(shortClip(), path));
    const QString text = asUrl ? fileUrl(path) : path;

    MediaPlayer player;
    player.setMuted(true);
    if (call == QLatin1String("play")) {
        player.play(text);
    } else if (call == QLatin1String("source")) {
        // No play call follows, yet time() must advance below: setting the source has to start
        // playback.
        player.setSource(text);
    } else {
        player.appendMedia(text);
        player.play(0);
    }
    QTRY_COMPARE(player.source(), QDir::toNativeSeparators(path));
    QTRY_VERIFY(player.time() > 0);
    // The entry's text differs from the copied file's name.
    QCOMPARE(player.playlist(), QStringList{QStringLiteral("Short Clip")});

    // The same file again, in either form, is the current one: nothing added.
    player.play(fileUrl(path));
    player.play(path);
    // Leaves time for a wrongly added entry to appear.
    QTest::qWait(300);
    QCOMPARE(player.playlist().size(), 1);
}

QTEST_MAIN(tst_MediaPlayerDamaged)
#include "tst_mediaplayerdamaged.moc"
