/*
 * Opens playlist files of several formats in a real MediaPlayer, then saves playlists and reads
 * them back. The table in cases() says what each file must give, and playlistFiles() runs it along
 * every road by which a list can reach the player. Entries and titles may arrive after the call
 * that asked for them, so the tests wait for the number of entries before they compare sources,
 * and retry where titles are read from the media. The saving tests check the exact text, the round
 * trip, and that a failed save leaves the old file as it was.
 */
#include "enginetest.h"
#include "httpserver.h"
#include "playlistfixture.h"
#include "testtext.h"

#include "playlist/playlistreader.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using Korvo::MediaPlayer;
using Korvo::MediaPlayerPrivate;
using TestText::list;
using TestText::text;

namespace {

// A playlist file and what it gives.
struct Case
{
    // Used as the first half of the row names, as in "pls, appended".
    const char *name;
    // Files to write: name, content, name, content...
    QList<QPair<QString, QByteArray>> files;
    // The entries, relative to the folder (or addresses), and their titles.
    QStringList entries;
    // One for each entry, in the same order. Where the list gives no title and the media has none,
    // the file name without its folder is expected.
    QStringList titles;
    // How many times unableToPlay must be sent while the list is read.
    int notices;
    // Whether the entries can be played (none is an address).
    bool playable;
};

// Built anew on each call, always in the same order, so that an index taken in
// playlistFiles_data() finds the same case in playlistFiles().
QList<Case> cases()
{
    // %DIR% and %URLDIR% in a content stand for the folder of the test, as a plain path and as a
    // URL. The folder is made afresh for each row, so its name cannot be written here.
    const auto file = [](const char *name, const char *content) {
        return qMakePair(text(name), QByteArray(content));
    };
    // Notices count refused entries, not files. "names itself" has two, as list.m3u and ./list.m3u
    // are the same file. "two that name each other" has one: other.m3u is opened and gives b
    // b.ogg, and only its way back to list.m3u is refused. An empty list has no entry to refuse,
    // yet it gives one notice, so that opening it does not pass in silence.
    return {
        {"m3u, relative", {file("list.m3u", "#EXTM3U\n#EXTINF:1,First\na.ogg\n#EXTINF:1,Second\nsub dir/ç ü.ogg\n")},
         list({"a.ogg", "sub dir/ç ü.ogg"}), list({"First", "Second"}), 0, true},
        {"m3u, absolute", {file("list.m3u", "#EXTM3U\n#EXTINF:1,Eins\n%DIR%/b b.ogg\n%DIR%/a.ogg\n")},
         list({"b b.ogg", "a.ogg"}), list({"Eins", "a.ogg"}), 0, true},
        {"m3u, plain", {file("list.m3u", "a.ogg\nb b.ogg\n")}, list({"a.ogg", "b b.ogg"}),
         list({"a.ogg", "b b.ogg"}), 0, true},
        {"m3u8, non-ASCII title",
         {file("list.m3u8", "#EXTM3U\n#EXTINF:1,Überschrift – ein Lied ♪\nsub dir/ç ü.ogg\n")},
         list({"sub dir/ç ü.ogg"}), list({"Überschrift – ein Lied ♪"}), 0, true},
        {"m3u8, BOM and CRLF", {file("list.m3u8", "\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:1,Crlf\r\na.ogg\r\nb b.ogg\r\n")},
         list({"a.ogg", "b b.ogg"}), list({"Crlf", "b b.ogg"}), 0, true},
        {"pls",
         {file("list.pls", "[playlist]\r\nFile1=a.ogg\r\nTitle1=PLS One\r\nLength1=1\r\nFile2=%DIR%/b b.ogg\r\n"
                           "NumberOfEntries=2\r\nVersion=2\r\n")},
         list({"a.ogg", "b b.ogg"}), list({"PLS One", "b b.ogg"}), 0, true},
        {"xspf",
         {file("list.xspf", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" "
                            "xmlns=\"http://xspf.org/ns/0/\"><trackList><track><location>sub%20dir/%C3%A7%20%C3%BC.ogg"
                            "</location><title>XSPF One</title></track><track><location>%URLDIR%/a.ogg</location>"
                            "</track></trackList></playlist>\n")},
         list({"sub dir/ç ü.ogg", "a.ogg"}), list({"XSPF One", "a.ogg"}), 0, true},
        // The engine numbers the titles an ASX file gives.
        {"asx",
         {file("list.asx", "<asx version=\"3.0\"><entry><title>ASX One</title><ref href=\"a.ogg\"/></entry>"
                           "<entry><ref href=\"%DIR%/b b.ogg\"/></entry></asx>\n")},
         list({"a.ogg", "b b.ogg"}), list({"1. ASX One", "b b.ogg"}), 0, true},
        {"wpl",
         {file("list.wpl", "<?wpl version=\"1.0\"?>\n<smil><head><title>WPL</title></head><body><seq>"
                           "<media src=\"a.ogg\"/><media src=\"sub dir/ç ü.ogg\"/></seq></body></smil>\n")},
         list({"a.ogg", "sub dir/ç ü.ogg"}), list({"a.ogg", "ç ü.ogg"}), 0, true},
        {"nested, relative to each",
         {file("list.m3u", "#EXTM3U\na.ogg\ninner/inner.m3u\nb b.ogg\n"),
          file("inner/inner.m3u", "#EXTM3U\n#EXTINF:1,Inner\n../sub dir/ç ü.ogg\n")},
         list({"a.ogg", "sub dir/ç ü.ogg", "b b.ogg"}), list({"a.ogg", "Inner", "b b.ogg"}), 0, true},
        {"names itself", {file("list.m3u", "a.ogg\nlist.m3u\n./list.m3u\nb b.ogg\n")}, list({"a.ogg", "b b.ogg"}),
         list({"a.ogg", "b b.ogg"}), 2, true},
        {"two that name each other",
         {file("list.m3u", "a.ogg\nother.m3u\n"), file("other.m3u", "b b.ogg\nlist.m3u\n")},
         list({"a.ogg", "b b.ogg"}), list({"a.ogg", "b b.ogg"}), 1, true},
        {"missing entries", {file("list.m3u", "a.ogg\nnot there.ogg\nnot there.m3u\nb b.ogg\n")},
         list({"a.ogg", "b b.ogg"}), list({"a.ogg", "b b.ogg"}), 2, true},
        {"neither file nor address", {file("list.m3u", "a.ogg\nscreen://\nv4l2:///dev/video0\n")}, list({"a.ogg"}),
         list({"a.ogg"}), 2, true},
        {"address", {file("list.m3u", "#EXTM3U\n#EXTINF:-1,Radio\nhttp://127.0.0.1:9/radio.mp3\na.ogg\n")},
         list({"http://127.0.0.1:9/radio.mp3", "a.ogg"}), list({"Radio", "a.ogg"}), 0, false},
        {"empty", {file("list.m3u", "#EXTM3U\n")}, QStringList(), QStringList(), 1, true},
    };
}

// The roads differ in where the entries land and in whether one of them is to play; the entries
// and their titles must be the same on all of them.
enum Road {
    Append,
    InsertFirst,
    PlayPath,
    AppendAndPlay,
};

} // namespace

Q_DECLARE_METATYPE(Road)

class tst_MediaPlayerPlaylistFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void playlistFiles_data();
    void playlistFiles();
    void ownTitleFollowsTheListsTitle();
    void laterChangesWaitForThePlaylist();
    void addressThatIsAPlaylist();

    void savedPlaylist();
    void saveAndOpenAgain();
    void failedSaveKeepsTheOldFile();
};

void tst_MediaPlayerPlaylistFiles::initTestCase()
{
    keepEnginePluginsLoaded();
    QVERIFY(!PlaylistFolder::sound().isEmpty());
    QVERIFY(!TestMedia::tone().isEmpty());
}

// Sixteen cases, of which fifteen take all four roads and the one with an address takes the first
// two: 62 rows.
void tst_MediaPlayerPlaylistFiles::playlistFiles_data()
{
    QTest::addColumn<int>("caseIndex");
    QTest::addColumn<Road>("road");

    const QList<Case> all = cases();
    // Rows carry the index and not the Case, which would need a metatype of its own to be a
    // column.
    for (int index = 0; index < all.size(); ++index) {
        QTest::addRow("%s, appended", all.at(index).name) << index << Append;
        QTest::addRow("%s, inserted first", all.at(index).name) << index << InsertFirst;
        if (!all.at(index).playable)
            continue;
        // Named on the command line alone, and dropped or chosen in the
        // open dialog.
        QTest::addRow("%s, played", all.at(index).name) << index << PlayPath;
        QTest::addRow("%s, appended and played", all.at(index).name) << index << AppendAndPlay;
    }
}

void tst_MediaPlayerPlaylistFiles::playlistFiles()
{
    QFETCH(int, caseIndex);
    QFETCH(Road, road);
    // A copy, because the list that cases() returns is gone at the end of this statement and a
    // reference into it would dangle.
    const Case entry = cases().at(caseIndex);

    PlaylistFolder folder;
    QVERIFY(folder.isValid());
    for (const auto &file : entry.files)
        folder.write(file.first, file.second);
    // The first file is the one that is opened. Any others are on the disk only to be named by it.
    const QString playlist = entry.files.constFirst().first;

    // Addresses are expected as they stand, files by their absolute path. "sub dir/ç ü.ogg" thus
    // has to come out below the folder even when inner/inner.m3u names it as "../sub dir/ç ü.ogg".
    QStringList expected;
    for (const QString &name : entry.entries)
        expected.append(name.contains(QLatin1String("://")) ? name : folder.filePath(name));

    MediaPlayer player;
    player.setMuted(true);
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
    QStringList sources = expected;
    QStringList titles = entry.titles;
    // -1 means that no entry is current, which is right for the roads that do not play and for an
    // empty list.
    int current = -1;
    switch (road) {
    case Append:
        player.appendMedia(folder.fileUrl(playlist));
        break;
    case InsertFirst:
        player.appendMedia(folder.fileUrl(QStringLiteral("existing.ogg")));
        // The list goes in front of an entry that is already there, so its entries must push
        // existing.ogg back and keep their own order.
        player.insertMedia(folder.fileUrl(playlist), 0);
        sources.append(folder.filePath(QStringLiteral("existing.ogg")));
        titles.append(QStringLiteral("existing.ogg"));
        break;
    case PlayPath:
        player.play(folder.filePath(playlist));
        current = expected.isEmpty() ? -1 : 0;
        break;
    case AppendAndPlay: {
        player.appendMedia(folder.fileUrl(QStringLiteral("existing.ogg")));
        // As the window does: the first new entry takes the playlist's
        // length as it was before.
        const int position = player.playlist().size();
        player.appendMedia(folder.fileUrl(playlist));
        // With existing.ogg in the list, position is 1, and "m3u, relative" must then start a.ogg
        // at index 1. An empty list puts nothing there, and existing.ogg must not start in its
        // stead, so current stays -1.
        player.play(position);
        sources.prepend(folder.filePath(QStringLiteral("existing.ogg")));
        titles.prepend(QStringLiteral("existing.ogg"));
        current = expected.isEmpty() ? -1 : 1;
        break;
    }
    }

    QVERIFY(PlaylistInspection::waitForEntries(player, sources.size()));
    QCOMPARE(PlaylistInspection::sources(player), sources);
    // Retried, as a title may settle later than the entry it belongs to.
    QTRY_COMPARE(player.playlist(), titles);
    QTRY_COMPARE(unable.count(), entry.notices);
    if (current >= 0) {
        QTRY_COMPARE(player.playlistModel()->currentIndex(), current);
        QTRY_COMPARE(player.source(), sources.at(current));
    } else {
        // No signal tells that nothing starts, so the event loop gets 200 ms in which a wrong
        // start could show.
        QTest::qWait(200);
        QCOMPARE(player.playlistModel()->currentIndex(), -1);
    }
    // Compared a second time: the first check ends as soon as the count is right, and a notice too
    // many could come while the current entry was awaited.
    QCOMPARE(unable.count(), entry.notices);
}

void tst_MediaPlayerPlaylistFiles::ownTitleFollowsTheListsTitle()
{
    PlaylistFolder folder;
    folder.add(QStringLiteral("tagged.ogg"), TestMedia::tone());
    folder.write(QStringLiteral("list.m3u"), "#EXTM3U\n#EXTINF:5,Given by the list\ntagged.ogg\n");
    MediaPlayer player;
    QStringList seen;
    // Notes the first title after each change, so that the order in which titles appeared can be
    // checked, not just the last one. value(0) gives an empty string if the list is empty.
    connect(&player, &MediaPlayer::playlistChanged, this, [&] { seen.append(player.playlist().value(0)); });
    player.appendMedia(folder.fileUrl(QStringLiteral("list.m3u")));
    // The file's own title, once read, is what shows.
    QTRY_COMPARE(player.playlist(), QStringList{QStringLiteral("Tone")});
    QVERIFY(!seen.isEmpty());
    QVERIFY(seen.constLast() == QLatin1String("Tone"));
    // The file may have been read before the first change was signalled, so either title can come
    // first. The file name "tagged.ogg" may not, since the list gives a title from the start.
    QVERIFY(seen.constFirst() == QLatin1String("Given by the list") || seen.constFirst() == QLatin1String("Tone"));
    // #EXTINF counts seconds and duration() milliseconds, so 5 becomes 5000.
    QCOMPARE(MediaPlayerPrivate::get(&player)->engineList()->itemAtIndex(0).duration(), qint64(5000));
}

void tst_MediaPlayerPlaylistFiles::laterChangesWaitForThePlaylist()
{
    // Two playlists and a file, appended at once, and a removal: each in
    // the order asked for.
    PlaylistFolder folder;
    folder.write(QStringLiteral("one.m3u"), "a.ogg\nb b.ogg\n");
    folder.write(QStringLiteral("two.m3u"), "sub dir/ç ü.ogg\n");
    MediaPlayer player;
    // Nothing waits between these calls, so the later ones arrive while one.m3u may still be
    // unread.
    player.appendMedia(folder.fileUrl(QStringLiteral("one.m3u")));
    player.appendMedia(folder.fileUrl(QStringLiteral("existing.ogg")));
    player.appendMedia(folder.fileUrl(QStringLiteral("two.m3u")));
    // Index 0 means a.ogg, the first entry of one.m3u. Carried out before that list was read, the
    // removal would hit existing.ogg instead.
    player.removeMediaAt(0);
    // After the removal the list is b b.ogg, existing.ogg, ç ü.ogg, so index 2 lies between the
    // file and the entry of two.m3u.
    player.insertMedia(folder.fileUrl(QStringLiteral("a.ogg")), 2);
    QVERIFY(PlaylistInspection::waitForEntries(player, 4));
    QCOMPARE(PlaylistInspection::sources(player),
             (QStringList{folder.filePath(QStringLiteral("b b.ogg")), folder.filePath(QStringLiteral("existing.ogg")),
                          folder.filePath(QStringLiteral("a.ogg")), folder.filePath(text("sub dir/ç ü.ogg"))}));
}

void tst_MediaPlayerPlaylistFiles::addressThatIsAPlaylist()
{
    // A playlist at an address is read by the engine as it opens it: its
    // entries take its place and the first plays.
    PlaylistFolder folder;
    folder.add(QStringLiteral("tone.ogg"), TestMedia::tone());
    folder.write(QStringLiteral("radio.pls"), "[playlist]\nFile1=%URLDIR%/tone.ogg\nTitle1=Station\n"
                                              "File2=%URLDIR%/b%20b.ogg\nFile3=screen://\n"
                                              "NumberOfEntries=3\nVersion=2\n");
    // Read back from the disk because the server has to send the text with the real folder in it,
    // not the placeholder.
    QFile file(folder.filePath(QStringLiteral("radio.pls")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray body = file.readAll();
    HttpServer server;
    server.setHandler([body](const HttpRequest &, QTcpSocket *socket) {
        HttpServer::respond(socket, body, "audio/x-scpls");
    });
    QVERIFY(server.start());

    MediaPlayer player;
    player.setMuted(true);
    QSignalSpy unable(&player, &MediaPlayer::unableToPlay);
    player.appendMedia(folder.fileUrl(QStringLiteral("a.ogg")));
    player.appendMedia(server.url(QStringLiteral("/radio.pls")).toString());
    // Index 1 is the address itself. Its entries take over from there, so tone.ogg becomes index 1
    // and plays, while a.ogg stays at 0.
    player.play(1);
    QTRY_COMPARE_WITH_TIMEOUT(PlaylistInspection::sources(player),
                              (QStringList{folder.filePath(QStringLiteral("a.ogg")),
                                           folder.filePath(QStringLiteral("tone.ogg")),
                                           folder.filePath(QStringLiteral("b b.ogg"))}),
                              10000);
    QTRY_COMPARE(player.source(), folder.filePath(QStringLiteral("tone.ogg")));
    QTRY_VERIFY(player.time() > 0);
    QCOMPARE(player.playlistModel()->currentIndex(), 1);
    // The two files give no notice; the one that comes is for the third entry, which is neither a
    // file nor an address.
    QCOMPARE(unable.count(), 1);
    QCOMPARE(unable.at(0).at(0).toString(), QStringLiteral("screen://"));
}

void tst_MediaPlayerPlaylistFiles::savedPlaylist()
{
    PlaylistFolder folder;
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    // Lies in another temporary folder, so no name below the playlist's own folder can lead to it.
    const QString outside = QDir(elsewhere.path()).filePath(QStringLiteral("outside.ogg"));
    QVERIFY(QFile::copy(PlaylistFolder::sound(), outside));
    folder.add(QStringLiteral("clip #1?.ogg"), PlaylistFolder::sound());
    // In the URL, "#" and "?" are percent-encoded. A reader that takes the line for a URL would
    // otherwise end the path at the first of them.
    const QByteArray hash = QUrl::fromLocalFile(folder.filePath(QStringLiteral("clip #1?.ogg"))).toEncoded();
    folder.write(QStringLiteral("source.xspf"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
                 "<trackList><track><location>a.ogg</location><title>First, with a comma</title></track>"
                 "<track><location>b%20b.ogg</location><title>Artist - Song</title></track>"
                 "<track><location>sub%20dir/%C3%A7%20%C3%BC.ogg</location></track>"
                 "<track><location>" + hash + "</location></track>"
                 "<track><location>" + QUrl::fromLocalFile(outside).toEncoded() + "</location></track>"
                 "<track><location>http://user:pw@127.0.0.1:9/radio.mp3</location><title>Radio</title></track>"
                 "</trackList></playlist>\n");
    MediaPlayer player;
    player.appendMedia(folder.fileUrl(QStringLiteral("source.xspf")));
    QVERIFY(PlaylistInspection::waitForEntries(player, 6));

    const QString saved = QDir(folder.path()).filePath(QStringLiteral("saved.m3u8"));
    QVERIFY(player.savePlaylist(QUrl::fromLocalFile(saved).toString()));
    QFile file(saved);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Titles that a reader would take apart follow a comma; files below
    // the folder are named relative to it, others by their whole path, and
    // one whose name a reader would cut short by its file URL; the address
    // as it was given.
    const QString expected = QStringLiteral("#EXTM3U\n#EXTINF:1,,First, with a comma\na.ogg\n")
                             + QStringLiteral("#EXTINF:1,,Artist - Song\nb b.ogg\n")
                             + text("#EXTINF:1,ç ü.ogg\nsub dir/ç ü.ogg\n")
                             + QStringLiteral("#EXTINF:1,clip #1?.ogg\n") + QString::fromUtf8(hash)
                             + QStringLiteral("\n#EXTINF:1,outside.ogg\n") + outside
                             + QStringLiteral("\n#EXTINF:-1,Radio\nhttp://user:pw@127.0.0.1:9/radio.mp3\n");
    // The source gives no lengths, so the 1 in these lines must come from the sound files, while
    // the address, whose length is unknown, gets -1. "First, with a comma" is written after two
    // commas: the first ends the length, the second keeps a reader from splitting the title. A
    // plain title such as "outside.ogg" has just the one.
    QCOMPARE(QString::fromUtf8(file.readAll()), expected);
}

void tst_MediaPlayerPlaylistFiles::saveAndOpenAgain()
{
    PlaylistFolder folder;
    folder.add(QStringLiteral("tagged.ogg"), TestMedia::tone());
    // Written as a bare relative name, this would begin a line with "#", and an M3U reader would
    // skip it as a comment. The entry must still be there after the round trip.
    folder.add(QStringLiteral("#hash.ogg"), PlaylistFolder::sound());
    folder.write(QStringLiteral("list.xspf"),
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<playlist version=\"1\" xmlns=\"http://xspf.org/ns/0/\">"
                 "<trackList><track><location>b%20b.ogg</location><title>Bee, the - second</title></track>"
                 "<track><location>tagged.ogg</location></track>"
                 "<track><location>%23hash.ogg</location><title>Hash ♯</title></track>"
                 "<track><location>sub%20dir/%C3%A7%20%C3%BC.ogg</location></track>"
                 "<track><location>http://127.0.0.1:9/live.m3u8</location><title>Live</title></track>"
                 "</trackList></playlist>\n");
    MediaPlayer player;
    player.appendMedia(folder.fileUrl(QStringLiteral("a.ogg")));
    player.appendMedia(folder.fileUrl(QStringLiteral("list.xspf")));
    QVERIFY(PlaylistInspection::waitForEntries(player, 6));
    // tagged.ogg is the third entry. Its own title has to be in before the titles are copied
    // below, or the copy would hold a name that the reopened list later replaces.
    QTRY_COMPARE(player.playlist().value(2), QStringLiteral("Tone"));
    const QStringList sources = PlaylistInspection::sources(player);
    const QStringList titles = player.playlist();
    QCOMPARE(titles, (QStringList{QStringLiteral("a.ogg"), QStringLiteral("Bee, the - second"), QStringLiteral("Tone"),
                                  text("Hash ♯"), text("ç ü.ogg"), QStringLiteral("Live")}));

    // Into the folder, and into one beside it, which names the files by
    // their absolute paths.
    QTemporaryDir elsewhere;
    for (const QString &target : {QDir(folder.path()).filePath(QStringLiteral("again.m3u8")),
                                  QDir(elsewhere.path()).filePath(QStringLiteral("again.m3u8"))}) {
        // Takes a plain path here and a file URL in savedPlaylist(); both must work.
        QVERIFY(player.savePlaylist(target));
        // A new player for each target, so that its six entries can only come from the saved file.
        MediaPlayer reopened;
        reopened.appendMedia(QUrl::fromLocalFile(target).toString());
        QVERIFY(PlaylistInspection::waitForEntries(reopened, 6));
        QCOMPARE(PlaylistInspection::sources(reopened), sources);
        QTRY_COMPARE(reopened.playlist(), titles);
    }
}

void tst_MediaPlayerPlaylistFiles::failedSaveKeepsTheOldFile()
{
    PlaylistFolder folder;
    MediaPlayer player;
    // Several entries, so that the text to be saved is longer than the limit set below.
    for (const QString &name : PlaylistFolder::mediaNames())
        player.appendMedia(folder.fileUrl(name));
    QVERIFY(PlaylistInspection::waitForEntries(player, PlaylistFolder::mediaNames().size()));

    const QString target = QDir(folder.path()).filePath(QStringLiteral("kept.m3u8"));
    const QByteArray old = "#EXTM3U\n#EXTINF:1,Old\nold.ogg\n";
    folder.write(QStringLiteral("kept.m3u8"), old);
    QSignalSpy failed(&player, &MediaPlayer::playlistSaveFailed);
    // Opens the file anew at each call, and is false too if the file is missing or cannot be read.
    const auto oldFileIsWhole = [&] {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) && file.readAll() == old;
    };

    // A file size limit holds for root as well: the new text cannot be
    // written whole.
    {
        struct rlimit saved;
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Going over the limit raises SIGXFSZ, which ends the process by default. With the signal
        // ignored, the write fails with an error that the player can report.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered. The hard one stays, so that the old value can be set
        // again without special rights.
        struct rlimit limited = saved;
        // The old text has 30 bytes, so the limit is 38: the new text can be begun but not
        // finished.
        limited.rlim_cur = rlim_t(old.size() + 8);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // The result is kept and checked only after the limit and the signal are restored. A
        // failed QVERIFY returns at once and would leave both in force for the whole process.
        const bool written = player.savePlaylist(QUrl::fromLocalFile(target).toString());
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!written);
    }
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QDir::toNativeSeparators(target));
    // In the words the window translates, not the system's.
    QCOMPARE(failed.at(0).at(1).toString(), QStringLiteral("there is no room for it"));
    QVERIFY(oldFileIsWhole());
    // The pattern and the Hidden filter would also show a half-written file left beside the target
    // under a longer name.
    QCOMPARE(QDir(folder.path()).entryList({QStringLiteral("kept.m3u8*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("kept.m3u8")});

    // A folder that cannot be written to, where that holds (not for root).
    if (geteuid() != 0) {
        // Without write permission no file can be created or replaced in the folder, while the old
        // one can still be read for the comparison.
        QVERIFY(QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(!player.savePlaylist(target));
        // Given back before the checks that follow, since the last save of this test needs it.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(failed.count(), 2);
        QVERIFY(oldFileIsWhole());
    }

    // A path under a file is no folder, for anyone.
    QVERIFY(!player.savePlaylist(QDir(folder.path()).filePath(QStringLiteral("a.ogg/list.m3u8"))));
    // Taken from the end of the list, because this is the third failure, or the second where the
    // part above was left out for root.
    QCOMPARE(failed.constLast().at(0).toString(), folder.filePath(QStringLiteral("a.ogg/list.m3u8")));
    QCOMPARE(failed.constLast().at(1).toString(), QStringLiteral("the folder does not exist"));
    // The same target, with nothing in the way now, must be saved and its old text replaced. This
    // shows that the earlier refusals were due to the obstacles and that a failure does not block
    // later saves.
    QVERIFY(player.savePlaylist(target));
    QVERIFY(!oldFileIsWhole());
}

// The class is declared in a .cpp file, so the code that moc generates for it has to be included
// here, after the class.
QTEST_MAIN(tst_MediaPlayerPlaylistFiles)
#include "tst_mediaplayerplaylistfiles.moc"
