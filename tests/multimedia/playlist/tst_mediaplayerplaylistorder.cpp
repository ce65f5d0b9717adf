#include "enginetest.h"
#include "playlistfixture.h"

#include "history/lastplaylist.h"
#include "history/mediahistory.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <algorithm>

using Korvo::LastPlaylist;
using Korvo::MediaHistory;
using Korvo::MediaPlayer;
using Korvo::MediaPlayerPrivate;
using Korvo::PlaybackOrder;
using Korvo::PlaylistModel;

namespace {

// Which entry is current, each time that changes.
class CurrentEntries : public QObject
{
public:
    explicit CurrentEntries(MediaPlayer *player)
        : m_player(player)
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const QString source = m_player->source();
            if (source.isEmpty() || source == m_last)
                return;
            m_last = source;
            played.append(m_player->playlistModel()->currentIndex());
        });
        m_timer.start();
    }

    QVector<int> played;

private:
    MediaPlayer *m_player;
    QString m_last;
    QTimer m_timer;
};

bool isRound(const QVector<int> &round, int count)
{
    QVector<int> sorted = round;
    std::sort(sorted.begin(), sorted.end());
    for (int index = 0; index < count; ++index) {
        if (sorted.value(index, -1) != index)
            return false;
    }
    return sorted.size() == count;
}

// No new media since it started, and it goes on.
bool keptPlaying(MediaPlayer &player, const MessageLog &log, int mediaChanges)
{
    return player.isPlaying() && log.messages().filter(QStringLiteral("media changed")).size() == mediaChanges;
}

// A muted player with a playlist of `count` copies of a five-second tone in
// `folder`, named "0.ogg" and on, all read.
struct Tones
{
    Tones(PlaylistFolder &folder, int count)
    {
        player.setMuted(true);
        for (int index = 0; index < count; ++index) {
            const QString name = QStringLiteral("%1.ogg").arg(index);
            folder.add(name, TestMedia::tone());
            player.appendMedia(folder.fileUrl(name));
        }
        ready = PlaylistInspection::waitForEntries(player, count);
    }

    MediaPlayer player;
    bool ready = false;
};

} // namespace

class tst_MediaPlayerPlaylistOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void shuffledRoundsPlayEachEntryOnce();
    void nextAndPreviousFollowTheShuffledOrder();
    void shuffleOffGoesOnInListOrder();
    void movingKeepsTheCurrentEntryPlaying();
    void removingEntries_data();
    void removingEntries();
    void removingThePausedEntryCuesTheNext();
    void clearing();

    void lastPlaylistComesBack();
    void lastPlaylistWithoutItsFirstEntry();
    void lastPlaylistKeepsNoPassword();
    void nothingKeptForAnEmptyPlaylist();
};

void tst_MediaPlayerPlaylistOrder::initTestCase()
{
    keepEnginePluginsLoaded();
    QVERIFY(!PlaylistFolder::sound().isEmpty());
    QVERIFY(!TestMedia::tone().isEmpty());
}

void tst_MediaPlayerPlaylistOrder::shuffledRoundsPlayEachEntryOnce()
{
    // Five one-second entries, three rounds, played through to their ends.
    PlaylistFolder folder;
    MediaPlayer player;
    player.setMuted(true);
    const int count = 5;
    for (int index = 0; index < count; ++index) {
        const QString name = QStringLiteral("s%1.ogg").arg(index);
        folder.add(name, PlaylistFolder::sound());
        player.appendMedia(folder.fileUrl(name));
    }
    QVERIFY(PlaylistInspection::waitForEntries(player, count));
    QSignalSpy shuffled(player.order(), &PlaybackOrder::shuffleChanged);
    player.order()->setShuffle(true);
    player.order()->setShuffle(true);
    QCOMPARE(shuffled.count(), 1);
    QVERIFY(player.order()->shuffle());

    CurrentEntries entries(&player);
    player.play();
    QTRY_VERIFY_WITH_TIMEOUT(entries.played.size() >= 3 * count + 1, 60000);
    for (int round = 0; round < 3; ++round) {
        const QVector<int> played = entries.played.mid(round * count, count);
        QVERIFY2(isRound(played, count), qPrintable(QStringLiteral("round %1").arg(round)));
        // A new round never starts with the entry that ended the last.
        QVERIFY(entries.played.at((round + 1) * count) != entries.played.at((round + 1) * count - 1));
    }
}

void tst_MediaPlayerPlaylistOrder::nextAndPreviousFollowTheShuffledOrder()
{
    PlaylistFolder folder;
    Tones tones(folder, 6);
    QVERIFY(tones.ready);
    MediaPlayer &player = tones.player;
    player.order()->setShuffle(true);
    // Chosen, an entry leads what is left of the round.
    player.play(2);
    QTRY_COMPARE(player.playlistModel()->currentIndex(), 2);
    const QVector<int> order = player.order()->shuffledOrder();
    QCOMPARE(order.constFirst(), 2);

    QVector<int> forward{2};
    for (int step = 1; step < 6; ++step) {
        player.next();
        QTRY_VERIFY(player.playlistModel()->currentIndex() != forward.constLast());
        forward.append(player.playlistModel()->currentIndex());
    }
    QCOMPARE(forward, order);
    QVERIFY(isRound(forward, 6));

    player.previous();
    QTRY_COMPARE(player.playlistModel()->currentIndex(), order.at(4));
    player.previous();
    QTRY_COMPARE(player.playlistModel()->currentIndex(), order.at(3));

    // Past the end of the round, with the whole list repeated, a new one.
    player.next();
    QTRY_COMPARE(player.playlistModel()->currentIndex(), order.at(4));
    player.next();
    QTRY_COMPARE(player.playlistModel()->currentIndex(), order.at(5));
    player.next();
    QTRY_VERIFY(player.playlistModel()->currentIndex() != order.at(5));
    const QVector<int> next = player.order()->shuffledOrder();
    QVERIFY(isRound(next, 6));
    QCOMPARE(player.playlistModel()->currentIndex(), next.constFirst());

    // Played once, the list ends after its round.
    player.setPlaybackMode(MediaPlayer::Sequential);
    for (int step = 1; step < 6; ++step) {
        player.next();
        QTRY_COMPARE(player.playlistModel()->currentIndex(), next.at(step));
    }
    player.next();
    QTest::qWait(300);
    QCOMPARE(player.playlistModel()->currentIndex(), next.constLast());
}

void tst_MediaPlayerPlaylistOrder::shuffleOffGoesOnInListOrder()
{
    PlaylistFolder folder;
    Tones tones(folder, 5);
    QVERIFY(tones.ready);
    MediaPlayer &player = tones.player;
    player.order()->setShuffle(true);
    player.play(3);
    QTRY_COMPARE(player.playlistModel()->currentIndex(), 3);
    player.next();
    QTRY_VERIFY(player.playlistModel()->currentIndex() != 3);
    const int current = player.playlistModel()->currentIndex();
    player.order()->setShuffle(false);
    QVERIFY(!player.order()->shuffle());
    player.next();
    QTRY_COMPARE(player.playlistModel()->currentIndex(), (current + 1) % 5);
    player.previous();
    QTRY_COMPARE(player.playlistModel()->currentIndex(), current);
}

void tst_MediaPlayerPlaylistOrder::movingKeepsTheCurrentEntryPlaying()
{
    MessageLog log;
    PlaylistFolder folder;
    Tones tones(folder, 4);
    QVERIFY(tones.ready);
    MediaPlayer &player = tones.player;
    QSignalSpy currentChanged(player.playlistModel(), &PlaylistModel::currentIndexChanged);
    player.play(1);
    QTRY_VERIFY(player.isPlaying() && player.time() > 0);
    const QString playing = player.source();
    const int changes = log.messages().filter(QStringLiteral("media changed")).size();
    currentChanged.clear();

    // Dragged to the end, then an entry before it dragged after it.
    player.moveMedia(1, 3);
    QCOMPARE(player.playlistModel()->currentIndex(), 3);
    player.moveMedia(0, 3);
    QCOMPARE(player.playlistModel()->currentIndex(), 2);
    // Ctrl+Up, twice.
    player.moveMedia(2, 1);
    player.moveMedia(1, 0);
    QCOMPARE(player.playlistModel()->currentIndex(), 0);
    QTRY_COMPARE(currentChanged.count(), 4);
    QCOMPARE(PlaylistInspection::sources(player),
             (QStringList{folder.filePath(QStringLiteral("1.ogg")), folder.filePath(QStringLiteral("2.ogg")),
                          folder.filePath(QStringLiteral("3.ogg")), folder.filePath(QStringLiteral("0.ogg"))}));
    QTRY_COMPARE(player.playlist().size(), 4);

    // Nothing outside the list moves.
    player.moveMedia(0, 4);
    player.moveMedia(-1, 0);
    player.moveMedia(2, 2);
    QCOMPARE(player.playlistModel()->currentIndex(), 0);

    const qint64 time = player.time();
    QTest::qWait(300);
    QVERIFY(keptPlaying(player, log, changes));
    QCOMPARE(player.source(), playing);
    QVERIFY(player.time() >= time);

    // What follows is what follows in the list as it is now.
    player.next();
    QTRY_COMPARE(player.source(), folder.filePath(QStringLiteral("2.ogg")));
    QCOMPARE(player.playlistModel()->currentIndex(), 1);
}

void tst_MediaPlayerPlaylistOrder::removingEntries_data()
{
    QTest::addColumn<MediaPlayer::MediaPlaybackMode>("mode");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("removed");
    // The file that then plays, empty for none.
    QTest::addColumn<QString>("next");
    QTest::addColumn<int>("nextIndex");

    QTest::newRow("another entry") << MediaPlayer::Loop << 2 << QList<int>{0} << QStringLiteral("2.ogg") << 1;
    QTest::newRow("several, one of them current") << MediaPlayer::Loop << 1 << QList<int>{3, 1, 2, 1}
                                                  << QStringLiteral("4.ogg") << 1;
    QTest::newRow("the last, going round") << MediaPlayer::Loop << 4 << QList<int>{4} << QStringLiteral("0.ogg") << 0;
    QTest::newRow("the last, repeating it") << MediaPlayer::Repeat << 4 << QList<int>{4} << QStringLiteral("0.ogg")
                                            << 0;
    QTest::newRow("the last, played once") << MediaPlayer::Sequential << 4 << QList<int>{4} << QString() << -1;
    QTest::newRow("all but one") << MediaPlayer::Loop << 0 << QList<int>{0, 1, 2, 4} << QStringLiteral("3.ogg") << 0;
    QTest::newRow("outside the list") << MediaPlayer::Loop << 1 << QList<int>{7, -1} << QStringLiteral("1.ogg") << 1;
}

void tst_MediaPlayerPlaylistOrder::removingEntries()
{
    QFETCH(MediaPlayer::MediaPlaybackMode, mode);
    QFETCH(int, current);
    QFETCH(QList<int>, removed);
    QFETCH(QString, next);
    QFETCH(int, nextIndex);

    PlaylistFolder folder;
    Tones tones(folder, 5);
    QVERIFY(tones.ready);
    MediaPlayer &player = tones.player;
    player.setPlaybackMode(mode);
    player.play(current);
    QTRY_VERIFY(player.isPlaying() && player.playlistModel()->currentIndex() == current);

    QStringList expected = PlaylistInspection::sources(player);
    QList<int> sorted = removed;
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (int index : sorted) {
        if (index >= 0 && index < expected.size())
            expected.removeAt(index);
    }
    player.removeMedia(removed);
    QCOMPARE(PlaylistInspection::sources(player), expected);
    QTRY_COMPARE(player.playlist().size(), expected.size());
    if (next.isEmpty()) {
        QTRY_VERIFY(player.source().isEmpty());
        QCOMPARE(player.playlistModel()->currentIndex(), -1);
        QVERIFY(!player.isPlaying());
        return;
    }
    QTRY_COMPARE(player.source(), folder.filePath(next));
    QCOMPARE(player.playlistModel()->currentIndex(), nextIndex);
    QTRY_VERIFY(player.isPlaying());
}

void tst_MediaPlayerPlaylistOrder::removingThePausedEntryCuesTheNext()
{
    PlaylistFolder folder;
    Tones tones(folder, 3);
    QVERIFY(tones.ready);
    MediaPlayer &player = tones.player;
    player.play(0);
    QTRY_VERIFY(player.isPlaying() && player.time() > 0);
    player.pause();
    QTRY_VERIFY(player.isPaused());
    player.removeMediaAt(0);
    QTRY_COMPARE(player.source(), folder.filePath(QStringLiteral("1.ogg")));
    QTRY_VERIFY(player.isPaused());
    QCOMPARE(player.time(), qint64(0));
    QTest::qWait(300);
    QVERIFY(!player.isPlaying());
    player.play();
    QTRY_VERIFY(player.isPlaying() && player.time() > 0);
    QCOMPARE(player.playlistModel()->currentIndex(), 0);
}

void tst_MediaPlayerPlaylistOrder::clearing()
{
    PlaylistFolder folder;
    Tones tones(folder, 3);
    QVERIFY(tones.ready);
    MediaPlayer &player = tones.player;
    player.order()->setShuffle(true);
    player.play(1);
    QTRY_VERIFY(player.isPlaying());
    QSignalSpy changed(&player, &MediaPlayer::playlistChanged);
    player.clearPlaylist();
    QTRY_VERIFY(changed.count() > 0);
    QCOMPARE(player.playlist(), QStringList());
    QTRY_VERIFY(player.source().isEmpty());
    QCOMPARE(player.playlistModel()->currentIndex(), -1);
    QVERIFY(!player.isPlaying());
    // The list fills again from nothing.
    player.appendMedia(folder.fileUrl(QStringLiteral("2.ogg")));
    player.play();
    QTRY_COMPARE(player.source(), folder.filePath(QStringLiteral("2.ogg")));
}

void tst_MediaPlayerPlaylistOrder::lastPlaylistComesBack()
{
    PlaylistFolder folder;
    QTemporaryDir settingsDir;
    const QString settings = QDir(settingsDir.path()).filePath(QStringLiteral("Orvella/orvellaplayer.ini"));
    // The second entry was left at a minute of its length, worth resuming.
    MediaHistory history;
    history.setFileName(settings);
    LastPlaylist last;
    last.setFileName(settings);
    QCOMPARE(last.playlistFileName(), QDir(settingsDir.path()).filePath(QStringLiteral("Orvella/orvellaplayer.playlist.m3u8")));

    QStringList sources;
    QStringList titles;
    const QString longTone = TestMedia::ensure(
        QStringLiteral("tone-200s.ogg"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=22050:duration=200"), QStringLiteral("-c:a"),
         QStringLiteral("libvorbis"), QStringLiteral("-q:a"), QStringLiteral("0")});
    QVERIFY(!longTone.isEmpty());
    {
        Tones tones(folder, 3);
        QVERIFY(tones.ready);
        MediaPlayer &player = tones.player;
        folder.add(QStringLiteral("long.ogg"), longTone);
        player.insertMedia(folder.fileUrl(QStringLiteral("long.ogg")), 1);
        player.removeMediaAt(2);
        QVERIFY(PlaylistInspection::waitForEntries(player, 3));
        player.play(1);
        QTRY_VERIFY(player.isPlaying() && player.time() > 0);
        sources = PlaylistInspection::sources(player);
        titles = player.playlist();
        QVERIFY(last.save(&player));
        QVERIFY(last.isKept());
        QVERIFY(history.leave(player.source(), 61000, player.duration()));
    }

    MediaPlayer player;
    player.setMuted(true);
    QVERIFY(last.restore(&player, &history));
    QVERIFY(PlaylistInspection::waitForEntries(player, 3));
    QCOMPARE(PlaylistInspection::sources(player), sources);
    QTRY_COMPARE(player.playlist(), titles);
    QTRY_COMPARE(player.playlistModel()->currentIndex(), 1);
    QTRY_VERIFY(player.isPaused());
    QCOMPARE(player.time(), qint64(61000));
    QTest::qWait(500);
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.time(), qint64(61000));

    // It goes on from there, and later plays of it from their start.
    player.play();
    QTRY_VERIFY(player.isPlaying() && player.time() >= 61000);
    player.next();
    QTRY_COMPARE(player.playlistModel()->currentIndex(), 2);
    player.previous();
    QTRY_COMPARE(player.playlistModel()->currentIndex(), 1);
    QTRY_VERIFY(player.isPlaying());
    QTRY_VERIFY(player.time() > 0);
    QVERIFY(player.time() < 2500);

    // Without the history (resuming turned off) it waits at the start.
    MediaPlayer again;
    QVERIFY(last.restore(&again));
    QTRY_COMPARE(again.playlistModel()->currentIndex(), 1);
    QTRY_VERIFY(again.isPaused());
    QCOMPARE(again.time(), qint64(0));
}

void tst_MediaPlayerPlaylistOrder::lastPlaylistWithoutItsFirstEntry()
{
    PlaylistFolder folder;
    QTemporaryDir settingsDir;
    const QString settings = QDir(settingsDir.path()).filePath(QStringLiteral("orvellaplayer.ini"));
    LastPlaylist last;
    last.setFileName(settings);
    {
        Tones tones(folder, 3);
        QVERIFY(tones.ready);
        MediaPlayer &player = tones.player;
        player.play(2);
        QTRY_COMPARE(player.playlistModel()->currentIndex(), 2);
        QVERIFY(last.save(&player));
    }
    // Gone since: the entry that was current is still the one that comes back.
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("0.ogg"))));
    MediaPlayer player;
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
    QVERIFY(last.restore(&player));
    QVERIFY(PlaylistInspection::waitForEntries(player, 2));
    QTRY_COMPARE(player.source(), folder.filePath(QStringLiteral("2.ogg")));
    QCOMPARE(player.playlistModel()->currentIndex(), 1);
    QTRY_COMPARE(unable.count(), 1);

    // A stored entry that cannot be read counts as the first.
    {
        QSettings stored(settings, QSettings::IniFormat);
        stored.setValue(QStringLiteral("Player/lastPlaylistEntry"), QStringLiteral("not a number"));
        stored.remove(QStringLiteral("Player/lastPlaylistSource"));
    }
    MediaPlayer other;
    QVERIFY(last.restore(&other));
    QTRY_COMPARE(other.playlistModel()->currentIndex(), 0);
}

void tst_MediaPlayerPlaylistOrder::lastPlaylistKeepsNoPassword()
{
    PlaylistFolder folder;
    QTemporaryDir settingsDir;
    const QString settings = QDir(settingsDir.path()).filePath(QStringLiteral("orvellaplayer.ini"));
    LastPlaylist last;
    last.setFileName(settings);
    MediaPlayer player;
    player.appendMedia(folder.fileUrl(QStringLiteral("a.ogg")));
    player.appendMedia(QStringLiteral("http://user:secret@127.0.0.1:9/radio.mp3"));
    QVERIFY(PlaylistInspection::waitForEntries(player, 2));
    QVERIFY(last.save(&player));
    for (const QString &file : {settings, last.playlistFileName()}) {
        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray text = stored.readAll();
        QVERIFY2(!text.contains("secret") && !text.contains("user"), text.constData());
    }
    QFile stored(last.playlistFileName());
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QVERIFY(stored.readAll().contains("http://127.0.0.1:9/radio.mp3"));
}

void tst_MediaPlayerPlaylistOrder::nothingKeptForAnEmptyPlaylist()
{
    QTemporaryDir settingsDir;
    const QString settings = QDir(settingsDir.path()).filePath(QStringLiteral("orvellaplayer.ini"));
    LastPlaylist last;
    last.setFileName(settings);
    PlaylistFolder folder;
    {
        MediaPlayer player;
        player.appendMedia(folder.fileUrl(QStringLiteral("a.ogg")));
        QVERIFY(PlaylistInspection::waitForEntries(player, 1));
        QVERIFY(last.save(&player));
        QVERIFY(last.isKept());
    }
    MediaPlayer empty;
    QVERIFY(last.save(&empty));
    QVERIFY(!last.isKept());
    QVERIFY(!QSettings(settings, QSettings::IniFormat).contains(QStringLiteral("Player/lastPlaylistEntry")));
    MediaPlayer player;
    QVERIFY(!last.restore(&player));
    QTest::qWait(200);
    QCOMPARE(player.playlist(), QStringList());
}

QTEST_MAIN(tst_MediaPlayerPlaylistOrder)
#include "tst_mediaplayerplaylistorder.moc"
