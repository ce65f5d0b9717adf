/*
 * Drives a MediaPlayer against the real engine with generated clips and checks what the window
 * relies on: its meta-object, the order and number of its notifications, and playback, playlist
 * and seek behaviour. The tests that need a player build their own, so the clip paths set in
 * initTestCase() are the state they share. Notifications are mostly queued, so a typical test
 * makes a request, checks that nothing has arrived yet, then runs the event loop with a QTRY macro
 * or settle() and compares. Where the public interface shows too little, MediaPlayerPrivate::get()
 * gives access to the engine's own list, its player and the pending readings.
 */
#include "enginetest.h"
#include "enginemedia.h"
#include "eventloopwatch.h"
#include "mediaplayer.h"
#include "chapters/chaptermodel.h"
#include "playback/loopcontrol.h"
#include "video/videocontrol.h"
#include "mediaplayer_p.h"
#include "mediaplayereventmanager_p.h"
#include "vlc/media.h"
#include "vlc/medialist.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using Korvo::MediaPlayer;
using Korvo::VideoControl;
using Korvo::MediaPlayerPrivate;

namespace {

// The order matters: these lists are compared element by element with the names received when the
// media changes or is cleaned up. A test that cannot rely on one of them removes that name from a
// copy.
const QStringList mediaNotifications = {
    QStringLiteral("sourceChanged"),       QStringLiteral("titleChanged"),
    QStringLiteral("timeChanged"),         QStringLiteral("durationChanged"),
    QStringLiteral("seekableChanged"),     QStringLiteral("audioTrackChanged"),
    QStringLiteral("availableAudioTracksChanged"), QStringLiteral("subtitlesChanged"),
    QStringLiteral("availableSubtitlesChanged")};

// The default toString() form is the readable one: a space stays a space, while a '#' in the file
// name stays escaped as %23 so that it does not start a fragment.
QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

// The list belongs to the player's private part, so the reference must not outlive the player.
// initialState() checks that the pointer behind it is set from construction on.
VLC::MediaList &engineList(MediaPlayer &player)
{
    return *MediaPlayerPrivate::get(&player)->engineList();
}

// Reads the locations from the engine's list rather than from playlist(), which gives titles. This
// shows what the engine was really handed, including how the address was encoded.
QStringList engineLocations(MediaPlayer &player)
{
    QStringList locations;
    VLC::MediaList &list = engineList(player);
    for (int index = 0; index < list.count(); ++index)
        locations.append(QString::fromStdString(list.itemAtIndex(index).mrl()));
    return locations;
}

// Lets queued notifications arrive.
void settle(int milliseconds = 300)
{
    // qWait() keeps processing events while it waits, where a plain sleep would hold the queued
    // signals back. It serves the checks that something does not happen, which have no condition
    // to wait for.
    QTest::qWait(milliseconds);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared. A
// slot ending in _data fills the table for the test of the same name, which then runs once for
// each row.
class tst_MediaPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void interface();
    void initialState();
    void requestsWithoutMediaDoNothing();
    void volume_data();
    void volume();
    void mutedIsReportedByTheEngine();
    void playbackModeIsStoredOnce();
    void playbackModeDecidesWhatFollows_data();
    void playbackModeDecidesWhatFollows();
    void otherModesPlayAsRepeat();

    void appendMedia_data();
    void appendMedia();
    void insertAndRemove();
    void insertionsKeepTheWindowResponsive_data();
    void insertionsKeepTheWindowResponsive();
    void pendingReadingsEndWithTheItem();
    void playSourceAppendsStartsAndRefreshes();
    void stopPauseAndCleanup();
    void setTime_data();
    void setTime();
    void setTimeOnNonSeekableMedia();

private:
    // Plain file paths, not URLs: appendMedia() and insertMedia() get them through fileUrl(),
    // while play() and setSource() are also given the bare path.
    QString m_clip;
    QString m_longClip;
    QString m_shortClip;
};

// Runs once before the tests. A failed check here makes Qt Test skip the rest, so the tests can
// use the three paths without checking them again.
void tst_MediaPlayer::initTestCase()
{
    keepEnginePluginsLoaded();
    m_clip = TestMedia::clip();
    m_longClip = EngineMedia::longClip();
    m_shortClip = EngineMedia::shortClip();
    QVERIFY(!m_clip.isEmpty());
    QVERIFY(!m_longClip.isEmpty());
    QVERIFY(!m_shortClip.isEmpty());
}

// Pins the names, signatures and enumeration values that QML reaches by name or by number. A
// rename would still compile and show up only when the window runs, so a deliberate change to the
// interface has to be made here as well.
void tst_MediaPlayer::interface()
{
    const QMetaObject &meta = MediaPlayer::staticMetaObject;

    const QStringList properties = {
        QStringLiteral("playlist"), QStringLiteral("source"), QStringLiteral("title"),
        QStringLiteral("time"), QStringLiteral("duration"), QStringLiteral("seekable"),
        QStringLiteral("audioTrack"), QStringLiteral("availableAudioTracks"),
        QStringLiteral("subtitles"), QStringLiteral("availableSubtitles"), QStringLiteral("volume"),
        QStringLiteral("muted"), QStringLiteral("playbackMode"), QStringLiteral("playing"),
        QStringLiteral("artist"), QStringLiteral("album"), QStringLiteral("artworkUrl"),
        QStringLiteral("chapters"), QStringLiteral("playback"), QStringLiteral("video"),
        QStringLiteral("audioTracks"), QStringLiteral("subtitleTracks"), QStringLiteral("playlistModel"),
        QStringLiteral("order")};
    QStringList declared;
    // Starting at propertyOffset() leaves out what the base classes declare, such as objectName.
    // The comparison is ordered, so moving a property within the class fails it just as a rename
    // does.
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        declared.append(QLatin1String(meta.property(i).name()));
    QCOMPARE(declared, properties);

    QStringList signalNames;
    QStringList invokables;
    // Ordinary slots have a method type of their own and land in neither list. A method with a
    // default argument is listed once for each number of arguments it can be called with, so the
    // counts below are of signatures, not of functions.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal)
            signalNames.append(QString::fromLatin1(method.methodSignature()));
        else if (method.methodType() == QMetaMethod::Method)
            invokables.append(QString::fromLatin1(method.methodSignature()));
    }
    // Indices start at 0: with 21 signals, mid(19) holds exactly the last two. A signal added
    // before them shifts these positions as well as the total.
    QCOMPARE(signalNames.size(), 21);
    QCOMPARE(signalNames.first(), QStringLiteral("playlistChanged()"));
    QCOMPARE(signalNames.at(15), QStringLiteral("unableToPlay(QString)"));
    QCOMPARE(signalNames.mid(19), (QStringList{QStringLiteral("playlistSaveFailed(QString,QString)"),
                                               QStringLiteral("soundOutputMissing()")}));
    // The fifteen invokables before index 15 are checked by their number and by two samples, at 0
    // and 14. The eight from index 15 on are all named, which makes up the 23.
    QCOMPARE(invokables.size(), 23);
    QCOMPARE(invokables.first(), QStringLiteral("addAudioTrack(QString,bool)"));
    QCOMPARE(invokables.at(14), QStringLiteral("removeMediaAt(int)"));
    QCOMPARE(invokables.mid(15), (QStringList{QStringLiteral("moveMedia(int,int)"),
                                              QStringLiteral("removeMedia(QList<int>)"),
                                              QStringLiteral("clearPlaylist()"),
                                              QStringLiteral("cue(int,qlonglong)"),
                                              QStringLiteral("cue(int)"),
                                              QStringLiteral("savePlaylist(QString)"),
                                              QStringLiteral("locationFromText(QString)"),
                                              QStringLiteral("isSubtitleFile(QString)")}));
    // The item's parts: one object each for its lifetime.
    for (const char *part : {"chapters", "playback", "video", "audioTracks", "subtitleTracks"})
        QVERIFY2(meta.property(meta.indexOfProperty(part)).isConstant(), part);

    // The enumeration must stay one byte wide. playbackModeIsStoredOnce() covers the other half,
    // writing such a value through the meta-object from an int.
    QCOMPARE(sizeof(MediaPlayer::MediaPlaybackMode), sizeof(quint8));
    const QMetaEnum modes = QMetaEnum::fromType<MediaPlayer::MediaPlaybackMode>();
    QCOMPARE(modes.keyCount(), 3);
    QCOMPARE(modes.keyToValue("Loop"), 0);
    QCOMPARE(modes.keyToValue("Repeat"), 1);
    QCOMPARE(modes.keyToValue("Sequential"), 2);
    // The window stores these by value.
    QCOMPARE(QMetaEnum::fromType<VideoControl::VideoAspect>().keyCount(), 6);
    QCOMPARE(QMetaEnum::fromType<VideoControl::VideoZoom>().keyCount(), 5);
    const QMetaEnum deinterlacing = QMetaEnum::fromType<VideoControl::Deinterlacing>();
    QCOMPARE(deinterlacing.keyToValue("DeinterlacingOff"), 0);
    QCOMPARE(deinterlacing.keyToValue("DeinterlacingAutomatic"), 1);
    QCOMPARE(deinterlacing.keyToValue("DeinterlacingOn"), 2);

    // The picture's controls, as the window names them.
    const QMetaObject &video = VideoControl::staticMetaObject;
    QStringList videoProperties;
    for (int i = video.propertyOffset(); i < video.propertyCount(); ++i)
        videoProperties.append(QLatin1String(video.property(i).name()));
    QCOMPARE(videoProperties, (QStringList{QStringLiteral("hasVideo"), QStringLiteral("aspect"), QStringLiteral("zoom"),
                                           QStringLiteral("deinterlacing"), QStringLiteral("canStepBackward"),
                                           QStringLiteral("subtitleMargin")}));
    // A property the window can only read, next to one that also promises not to change.
    // indexOfMethod() gives -1 for an unknown signature, hence the comparisons with 0 below.
    QVERIFY(!video.property(video.indexOfProperty("hasVideo")).isWritable());
    QVERIFY(video.property(video.indexOfProperty("canStepBackward")).isConstant());
    QVERIFY(video.indexOfMethod("stepForward()") >= 0);
    QVERIFY(video.indexOfMethod("takeSnapshot()") >= 0);
}

// The values before any media. Tracks, the current chapter and both loop points use -1 for none,
// because 0 is a valid index or position; time and duration start at 0.
void tst_MediaPlayer::initialState()
{
    MediaPlayer player;
    MediaPlayerPrivate *d = MediaPlayerPrivate::get(&player);
    QVERIFY(d->engineInstance() && d->engine() && d->engineList());
    QVERIFY(d->shownFrame().isNull());

    QCOMPARE(player.playlist(), QStringList());
    QCOMPARE(player.source(), QString());
    QCOMPARE(player.title(), QString());
    QCOMPARE(player.time(), qint64(0));
    QCOMPARE(player.duration(), qint64(0));
    QCOMPARE(player.isSeekable(), false);
    QCOMPARE(player.audioTrack(), -1);
    QCOMPARE(player.subtitles(), -1);
    QCOMPARE(player.availableAudioTracks(), QStringList());
    QCOMPARE(player.availableSubtitles(), QStringList());
    QCOMPARE(player.playbackMode(), MediaPlayer::Loop);
    QCOMPARE(player.isPlaying(), false);
    QCOMPARE(player.chapters()->model()->rowCount(), 0);
    QCOMPARE(player.chapters()->current(), -1);
    QCOMPARE(player.playback()->loop()->start(), qint64(-1));
    QCOMPARE(player.playback()->loop()->end(), qint64(-1));
    // Parts of the item, there for its whole life.
    QCOMPARE(player.chapters()->parent(), &player);
    QCOMPARE(player.playback()->parent(), &player);
    // The loop is reached through playback() but is a child of the player itself, so its lifetime
    // follows the player and not the playback object.
    QCOMPARE(player.playback()->loop()->parent(), &player);
    QCOMPARE(player.video()->aspect(), VideoControl::AutomaticAspect);
    QCOMPARE(player.video()->zoom(), VideoControl::ZoomFit);
    QCOMPARE(player.video()->deinterlacing(), VideoControl::DeinterlacingAutomatic);
}

// Every request here lacks something it needs: a source, a valid index or current media. All of
// them must be dropped silently, without a notification and without adding an entry.
void tst_MediaPlayer::requestsWithoutMediaDoNothing()
{
    MediaPlayer player;
    SignalRecorder recorder(&player);

    player.play(QString());
    player.setSource(QString());
    player.appendMedia(QString());
    // The file is real, so the index alone decides: a negative one is refused. An index past the
    // end is treated differently and appends, as insertAndRemove() shows.
    player.insertMedia(fileUrl(m_clip), -1);
    player.play();
    player.play(0);
    player.pause();
    player.stop();
    player.next();
    player.previous();
    player.removeMediaAt(0);
    player.setTime(1000);
    player.setAudioTrack(0);
    player.setSubtitles(0);
    // The notifications would be queued, so an empty record means something only after the event
    // loop has run.
    settle();

    QCOMPARE(recorder.names, QStringList());
    QCOMPARE(player.playlist(), QStringList());
    QCOMPARE(player.isPlaying(), false);
}

void tst_MediaPlayer::volume_data()
{
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("expected");

    QTest::newRow("above range") << 150 << 100;
    QTest::newRow("below range") << -5 << 0;
    QTest::newRow("inside range") << 40 << 40;
}

// Starting from 70, a value no row expects, makes the first request of every row a real change.
// For 150 the stored volume becomes 100 with one signal.
void tst_MediaPlayer::volume()
{
    QFETCH(int, requested);
    QFETCH(int, expected);

    MediaPlayer player;
    player.setVolume(70);
    QCOMPARE(player.volume(), 70);

    QSignalSpy changed(&player, &MediaPlayer::volumeChanged);
    player.setVolume(requested);
    // Checked without waiting: the volume signal is emitted inside setVolume(), unlike the muted
    // one, which comes back from the engine.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(player.volume(), expected);

    // Setting the value already held must stay silent. In the first row that is 100 again, the
    // limited value and not the 150 that was asked for.
    player.setVolume(expected);
    QCOMPARE(changed.count(), 1);
}

void tst_MediaPlayer::mutedIsReportedByTheEngine()
{
    MediaPlayer player;
    QVERIFY(!player.isMuted());
    QSignalSpy changed(&player, &MediaPlayer::mutedChanged);

    player.setMuted(true);
    QCOMPARE(changed.count(), 0); // only the engine's event reports it, queued
    QTRY_COMPARE(changed.count(), 1);
    QVERIFY(player.isMuted());

    // The engine is already muted, so no second report may follow. Only waiting can show that,
    // hence settle() instead of a QTRY macro.
    player.setMuted(true);
    settle();
    QCOMPARE(changed.count(), 1);

    player.setMuted(false);
    QCOMPARE(changed.count(), 1);
    QTRY_COMPARE(changed.count(), 2);
    QVERIFY(!player.isMuted());
}

void tst_MediaPlayer::playbackModeIsStoredOnce()
{
    MediaPlayer player;
    QSignalSpy changed(&player, &MediaPlayer::playbackModeChanged);

    // Loop is the mode a new player starts in, so this is no change and must not signal.
    player.setPlaybackMode(MediaPlayer::Loop);
    QCOMPARE(changed.count(), 0);
    player.setPlaybackMode(MediaPlayer::Repeat);
    player.setPlaybackMode(MediaPlayer::Repeat);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(player.playbackMode(), MediaPlayer::Repeat);

    // QML writes the one-byte enumeration through the meta-object.
    QVERIFY(player.setProperty("playbackMode", int(MediaPlayer::Sequential)));
    QCOMPARE(player.playbackMode(), MediaPlayer::Sequential);
    QCOMPARE(player.property("playbackMode").toInt(), int(MediaPlayer::Sequential));
    // Two signals in all: one for the first Repeat and one for Sequential written as a property.
    // The repeated Repeat added none.
    QCOMPARE(changed.count(), 2);
}

void tst_MediaPlayer::playbackModeDecidesWhatFollows_data()
{
    QTest::addColumn<MediaPlayer::MediaPlaybackMode>("mode");
    QTest::addColumn<bool>("playsAgain");

    QTest::newRow("Loop") << MediaPlayer::Loop << true;
    QTest::newRow("Repeat") << MediaPlayer::Repeat << true;
    QTest::newRow("Sequential") << MediaPlayer::Sequential << false;
}

// With a single entry in the playlist, Loop and Repeat both come back to it, while Sequential has
// nothing left to play and stops.
void tst_MediaPlayer::playbackModeDecidesWhatFollows()
{
    QFETCH(MediaPlayer::MediaPlaybackMode, mode);
    QFETCH(bool, playsAgain);

    // Declared before the player so that it also outlives it, and still takes the messages logged
    // while the player is destroyed.
    MessageLog log;
    MediaPlayer player;
    player.setPlaybackMode(mode);
    player.setMuted(true);
    player.appendMedia(fileUrl(m_shortClip));
    QSignalSpy playing(&player, &MediaPlayer::playingChanged);
    // Counts the "media changed" lines logged so far. The same entry starting again logs another
    // one, which a comparison of sources could not tell apart.
    const auto mediaChanges = [&log] {
        return log.messages().filter(QStringLiteral("media changed")).size();
    };

    // The first playingChanged comes from the start and the second from the end of the clip, which
    // is why two are awaited before the mode is judged.
    player.play(0);
    QTRY_COMPARE(mediaChanges(), 1);
    // The one-second clip ends; the mode then decides.
    QTRY_VERIFY_WITH_TIMEOUT(playing.count() >= 2, 20000);
    if (playsAgain) {
        QTRY_VERIFY_WITH_TIMEOUT(mediaChanges() >= 2, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 10000);
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(!player.isPlaying(), 20000);
        // Longer than the one-second clip, so a restart that came late would have had time to log
        // a second media change.
        settle(1500);
        QCOMPARE(mediaChanges(), 1);
        QVERIFY(!player.isPlaying());
    }
}

void tst_MediaPlayer::otherModesPlayAsRepeat()
{
    // A mode the enumeration does not name plays as Repeat by every road:
    // the end of the entry, next() and previous().
    MessageLog log;
    MediaPlayer player;
    // The named modes are 0, 1 and 2, so 3 is the first value without a name. The cast puts it
    // past the type, as a stored number could.
    player.setPlaybackMode(static_cast<MediaPlayer::MediaPlaybackMode>(3));
    player.setMuted(true);
    player.appendMedia(fileUrl(m_shortClip));
    // A second entry is needed: with one alone, staying on it and wrapping round to it would look
    // the same. With two, index 0 after the end, next() and previous() shows that the entry was
    // kept.
    player.appendMedia(fileUrl(m_clip));
    const auto mediaChanges = [&log] {
        return log.messages().filter(QStringLiteral("media changed")).size();
    };
    player.play(0);
    QTRY_COMPARE(mediaChanges(), 1);
    // The second media change is the first clip starting again. The index must still be 0 at that
    // point, where moving on would have made it 1.
    QTRY_VERIFY_WITH_TIMEOUT(mediaChanges() >= 2, 20000);
    QCOMPARE(player.playlistModel()->currentIndex(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 10000);
    player.next();
    QCOMPARE(player.playlistModel()->currentIndex(), 0);
    player.previous();
    QCOMPARE(player.playlistModel()->currentIndex(), 0);
}

// An empty location marks a source that must be refused. The other rows give the exact address
// expected in the engine's list.
void tst_MediaPlayer::appendMedia_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("location");

    const QString path = TestMedia::dataDirectory() + QStringLiteral("/clip with space #1.mp4");
    // QFile::copy() does not overwrite, so a copy left by an earlier run is used again.
    if (!QFile::exists(path))
        QFile::copy(TestMedia::clip(), path);

    // The source goes in readable and must come out fully encoded: "clip with space #1.mp4" is
    // expected to end in "clip%20with%20space%20%231.mp4". An unescaped '#' would cut the name off
    // as a fragment.
    QTest::newRow("file URL") << fileUrl(path) << QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    QTest::newRow("network address") << QStringLiteral("http://127.0.0.1:9/stream.ts")
                                     << QStringLiteral("http://127.0.0.1:9/stream.ts");
    QTest::newRow("other scheme") << QStringLiteral("rtsp://127.0.0.1:9/live")
                                  << QStringLiteral("rtsp://127.0.0.1:9/live");
    // The bracket that opens the IPv6 host is not closed, so QUrl finds the address invalid.
    QTest::newRow("not a URL") << QStringLiteral("http://[::1") << QString();
}

void tst_MediaPlayer::appendMedia()
{
    QFETCH(QString, source);
    QFETCH(QString, location);

    MediaPlayer player;
    QSignalSpy changed(&player, &MediaPlayer::playlistChanged);
    player.appendMedia(source);
    // The announcement is queued, so none can have arrived before the event loop runs.
    QCOMPARE(changed.count(), 0);
    settle();

    if (location.isEmpty()) {
        QCOMPARE(changed.count(), 0);
        QCOMPARE(engineLocations(player), QStringList());
        return;
    }
    QCOMPARE(changed.count(), 1);
    QCOMPARE(engineLocations(player), QStringList{location});
    QCOMPARE(player.playlist().size(), 1);

    // Network rows end here, as no server stands behind them. The local one is played, and its
    // title must come from the meta-data, not from the file name with the space and '#'.
    if (QUrl(source).isLocalFile()) {
        // A local entry reads back as a native path once it is current.
        player.setMuted(true);
        player.play(0);
        const QString path = QDir::toNativeSeparators(QUrl(source).toLocalFile());
        QTRY_COMPARE(player.source(), path);
        QCOMPARE(player.title(), QStringLiteral("Test Clip"));
    }
}

// Checks positions by title, which differs for each clip used. The title is read after the
// insertion, so the list can be right in size before it is right in text; hence the QTRY macros
// around the title comparisons.
void tst_MediaPlayer::insertAndRemove()
{
    MediaPlayer player;
    QSignalSpy changed(&player, &MediaPlayer::playlistChanged);
    // Insertions are announced once their entries' meta-data is read (and
    // once more should a reading outlast the wait for it); announcements
    // still waiting for the window stand for those that follow.
    const auto announced = [&player, &changed](int insertions) {
        // For three insertions, anything from one to six announcements is accepted, as long as no
        // wait for a reading is left. The spy is captured by reference, so clearing it starts the
        // count anew for the next step.
        return MediaPlayerPrivate::get(&player)->events()->pendingParseWaits() == 0
               && changed.count() >= 1 && changed.count() <= 2 * insertions;
    };

    player.appendMedia(fileUrl(m_clip));
    player.appendMedia(fileUrl(m_longClip));
    player.appendMedia(fileUrl(TestMedia::tone()));
    QCOMPARE(changed.count(), 0);
    QTRY_VERIFY(announced(3));
    QTRY_COMPARE(player.playlist(), (QStringList{QStringLiteral("Test Clip"), QStringLiteral("Long Clip"),
                                                 QStringLiteral("Tone")}));

    changed.clear();
    player.insertMedia(fileUrl(m_shortClip), 0);
    QTRY_VERIFY(announced(1));
    QTRY_COMPARE(player.playlist().value(0), QStringLiteral("Short Clip"));
    QCOMPARE(player.playlist().size(), 4);

    // Past the end is an append.
    changed.clear();
    // The list holds four entries here, so 99 must land at index 4.
    player.insertMedia(fileUrl(m_shortClip), 99);
    QTRY_VERIFY(announced(1));
    QCOMPARE(player.playlist().size(), 5);
    QTRY_COMPARE(player.playlist().value(4), QStringLiteral("Short Clip"));

    changed.clear();
    // With five entries the valid indices are 0 to 4. Both 7 and -1 are outside and must change
    // nothing and announce nothing.
    player.removeMediaAt(7);
    player.removeMediaAt(-1);
    settle();
    QCOMPARE(changed.count(), 0);
    QCOMPARE(player.playlist().size(), 5);

    // A removal needs no reading, so exactly one announcement is expected, though still queued. It
    // takes out the Short Clip inserted at 0 and brings the Test Clip back to the front.
    player.removeMediaAt(0);
    QCOMPARE(changed.count(), 0);
    QTRY_COMPARE(changed.count(), 1);
    QCOMPARE(player.playlist().first(), QStringLiteral("Test Clip"));
}

void tst_MediaPlayer::insertionsKeepTheWindowResponsive_data()
{
    QTest::addColumn<int>("entries");

    QTest::newRow("one") << 1;
    QTest::newRow("an album's worth") << 200;
    QTest::newRow("a folder of songs") << 1000;
}

// Measures how long the event loop is held up while many entries are inserted and their meta-data
// is read. The time it all takes may grow with the number of entries, but the longest single gap
// may not exceed the budget.
void tst_MediaPlayer::insertionsKeepTheWindowResponsive()
{
    QFETCH(int, entries);
    // The longest a window may take for one frame: a GUI thread away from its
    // event loop for longer shows as a frozen window.
    const qint64 frameBudget = 100;

    // Copies of the titled tone, each named by its position: until the engine
    // has read an entry, its title is its file name.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QStringList sources;
    for (int entry = 0; entry < entries; ++entry) {
        const QString path = folder.filePath(QStringLiteral("entry %1.ogg").arg(entry));
        QVERIFY(QFile::copy(TestMedia::tone(), path));
        sources.append(fileUrl(path));
    }

    MediaPlayer player;
    QSignalSpy changed(&player, &MediaPlayer::playlistChanged);

    // Runs from before the first insertion until the last reading has ended, so a long gap in
    // either phase is caught.
    EventLoopWatch watch;
    watch.start();
    // All at once, as the window appends what was dropped or handed over.
    QTimer::singleShot(20, &player, [&] {
        // Appending from a timer puts the whole batch in one turn of the event loop, which the
        // running watch then measures as a single gap.
        for (const QString &source : sources)
            player.appendMedia(source);
    });

    QTRY_COMPARE_WITH_TIMEOUT(player.playlist().size(), entries, 20000);
    // The copies are named "entry 0.ogg" and so on but all carry the title "Tone". A list of
    // nothing but "Tone" therefore proves that every entry was read.
    QStringList titles;
    for (int entry = 0; entry < entries; ++entry)
        titles.append(QStringLiteral("Tone"));
    // Every reading ended, and every title that came was announced; past
    // a screenful they are read at the item's pace.
    const int readings = entries * MediaPlayerPrivate::EventManager::entryReadingPace;
    const MediaPlayerPrivate::EventManager *events = MediaPlayerPrivate::get(&player)->events();
    // Both counters must reach zero, as a reading may still wait for its turn or be under way. The
    // limit grows with the batch: two minutes plus twice the time the readings take at their pace,
    // in milliseconds.
    QTRY_VERIFY_WITH_TIMEOUT(events->pendingEntryReadings() == 0 && events->pendingParseWaits() == 0,
                             120000 + 2 * readings);
    QTRY_VERIFY(changed.count() >= 1);
    watch.stop();
    QCOMPARE(player.playlist(), titles);

    // Both gaps are printed, but the check below uses the one without waits for a processor, so
    // that a busy machine does not fail the test.
    qInfo("%d entries: the event loop was away for at most %lld ms (%lld ms with waits for a processor);"
          " %d announcements",
          entries, watch.worstGap(), watch.worstWallGap(), int(changed.count()));
    // A blocking insertion keeps it away for the whole batch.
    QVERIFY2(watch.worstGap() < frameBudget, QByteArray::number(watch.worstGap()).constData());
}

void tst_MediaPlayer::pendingReadingsEndWithTheItem()
{
    // Items destroyed while the engine still reads their entries and the
    // current media leave nothing behind that could run later.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The wait before the deletion grows from 0 to 80 ms in steps of 20, so that the rounds catch
    // the readings at different stages.
    for (int round = 0; round < 5; ++round) {
        auto *player = new MediaPlayer;
        player->setMuted(true);
        QSignalSpy changed(player, &MediaPlayer::playlistChanged);
        for (int entry = 0; entry < 50; ++entry)
            player->appendMedia(fileUrl(TestMedia::tone()));
        player->play(m_clip);
        // Makes sure the round tests what it is meant to: with no reading pending, the deletion
        // below would prove nothing.
        QVERIFY(MediaPlayerPrivate::get(player)->events()->pendingParseWaits() > 0);
        QTest::qWait(round * 20);
        delete player;
    }
    // Whatever was posted or timed for them is dropped.
    settle(500);
}

// Follows one play() from the queued notifications to running playback, then checks that the same
// source is left alone and that another one is added and started.
void tst_MediaPlayer::playSourceAppendsStartsAndRefreshes()
{
    MessageLog log;
    MediaPlayer player;
    player.setMuted(true);
    SignalRecorder recorder(&player);
    const QString path = QDir::toNativeSeparators(m_clip);

    player.play(path);
    // Every notification is queued: none has arrived when play() returns.
    QCOMPARE(recorder.names, QStringList());
    // The entry is in the list as soon as play() returns; only the news of it is queued.
    QCOMPARE(player.playlist().size(), 1);

    // The last name in mediaNotifications, so once it has arrived the refresh is complete.
    QTRY_VERIFY(recorder.count(QStringLiteral("availableSubtitlesChanged")) >= 1);
    QTRY_VERIFY(player.isPlaying());
    QTRY_VERIFY(recorder.count(QStringLiteral("playingChanged")) >= 1);
    QCOMPARE(recorder.count(QStringLiteral("playlistChanged")), 1);
    // These three may also come at moments of their own, before, within or after the refresh, so
    // they are taken out of a copy before the order is compared. The record itself stays whole for
    // the counts.
    QStringList refresh = recorder.names;
    refresh.erase(std::remove_if(refresh.begin(), refresh.end(),
                                 [](const QString &name) {
                                     return name == QLatin1String("playingChanged")
                                            || name == QLatin1String("playlistChanged")
                                            || name == QLatin1String("seekableChanged");
                                 }),
                  refresh.end());
    // Time events may interleave; the refresh itself sends its nine in order.
    const int first = refresh.indexOf(QStringLiteral("sourceChanged"));
    QVERIFY(first >= 0);
    QStringList nine;
    for (const QString &name : refresh.mid(first)) {
        // Index 2 is the refresh's own place for timeChanged, after source and title. For source,
        // title, time, time, duration the first time is kept; the list then holds three names, so
        // the second is dropped as a playback report.
        if (name != QLatin1String("timeChanged") || nine.size() == 2)
            nine.append(name);
    }
    QStringList expected = mediaNotifications;
    // seekableChanged was taken out of the received names, so it must leave the expected ones too.
    // That leaves eight of the nine, hence mid(0, 8), which also ignores whatever followed the
    // refresh.
    expected.removeAll(QStringLiteral("seekableChanged"));
    QCOMPARE(nine.mid(0, 8), expected);

    QCOMPARE(player.source(), path);
    QCOMPARE(player.title(), QStringLiteral("Test Clip"));
    QCOMPARE(player.duration(), qint64(5000));
    QVERIFY(player.isSeekable());
    // The line carries the duration the engine knew when the media changed:
    // none (-1) when it plays before its meta-data has been read.
    const QStringList changes = log.messages().filter(QRegularExpression(QStringLiteral("^media changed (5000|-1)$")));
    QCOMPARE(changes.size(), 1);
    QTRY_VERIFY(player.time() > 0);
    QTRY_VERIFY(recorder.count(QStringLiteral("timeChanged")) > 3);

    // The current source again, by either road, neither re-adds nor restarts.
    recorder.names.clear();
    player.play(path);
    player.setSource(path);
    settle(500);
    QCOMPARE(player.playlist().size(), 1);
    QCOMPARE(recorder.count(QStringLiteral("sourceChanged")), 0);
    QCOMPARE(recorder.count(QStringLiteral("playlistChanged")), 0);

    // Another file through the property.
    player.setSource(m_longClip);
    QTRY_COMPARE(player.source(), m_longClip);
    // Setting a source that is not in the list adds it as a second entry and makes it current; the
    // first one stays.
    QCOMPARE(player.playlist().size(), 2);
    QTRY_VERIFY(recorder.count(QStringLiteral("sourceChanged")) == 1);
    QCOMPARE(recorder.count(QStringLiteral("readyToPlay")), 0);
    QCOMPARE(recorder.count(QStringLiteral("unableToPlay")), 0);
}

void tst_MediaPlayer::stopPauseAndCleanup()
{
    MediaPlayer player;
    player.setMuted(true);
    player.appendMedia(fileUrl(m_longClip));
    player.appendMedia(fileUrl(m_clip));
    player.play();
    QTRY_VERIFY(player.isPlaying());
    QTRY_COMPARE(player.source(), m_longClip);

    // Pause never resumes.
    player.pause();
    QTRY_VERIFY(!player.isPlaying());
    // A pause that toggled would start playback again here. The half second gives it time to show.
    player.pause();
    settle(500);
    QVERIFY(!player.isPlaying());
    player.play();
    QTRY_VERIFY(player.isPlaying());

    player.next();
    QTRY_COMPARE(player.source(), m_clip);
    player.previous();
    QTRY_COMPARE(player.source(), m_longClip);

    // Stop keeps the current media.
    QSignalSpy playing(&player, &MediaPlayer::playingChanged);
    // The current media must survive a stop: source and title still read as before, and play()
    // below goes on without choosing an entry. cleanup() is the call that lets go of it.
    player.stop();
    QTRY_VERIFY(playing.count() >= 1);
    QVERIFY(!player.isPlaying());
    QCOMPARE(player.source(), m_longClip);
    QCOMPARE(player.title(), QStringLiteral("Long Clip"));

    player.play();
    QTRY_VERIFY(player.isPlaying());
    // Lets the notifications of the restart arrive first, so that the recorder below holds just
    // what cleanup() causes.
    settle();

    SignalRecorder recorder(&player);
    player.cleanup();
    QCOMPARE(recorder.names, QStringList());
    QStringList expected = mediaNotifications;
    expected.append(QStringLiteral("playingChanged"));
    // The wait is for a minimum; settle() then collects any stragglers, because the comparison
    // below demands the exact list.
    QTRY_VERIFY(recorder.withoutTime().size() >= 9);
    settle();
    // The engine's own reports of stopping (playing state) and of its audio
    // output going away (volume) may add notifications of their own.
    QStringList received = recorder.names;
    received.removeAll(QStringLiteral("playingChanged"));
    received.removeAll(QStringLiteral("volumeChanged"));
    QStringList expectedNoPlaying = expected;
    expectedNoPlaying.removeAll(QStringLiteral("playingChanged"));
    // Unlike the refresh in playSourceAppendsStartsAndRefreshes(), this must match in full: all
    // nine names, in order, with nothing between them or after them.
    QCOMPARE(received, expectedNoPlaying);
    // The last report of the playing state must come after the refresh has ended, so that whoever
    // reacts to it already reads the emptied values.
    QVERIFY(recorder.names.lastIndexOf(QStringLiteral("playingChanged"))
            > recorder.names.indexOf(QStringLiteral("availableSubtitlesChanged")));

    // Cleaning up lets go of the current media but keeps the playlist, so both entries are still
    // there.
    QCOMPARE(player.playlist(), (QStringList{QStringLiteral("Long Clip"), QStringLiteral("Test Clip")}));
    QCOMPARE(player.source(), QString());
    QCOMPARE(player.title(), QString());
    QCOMPARE(player.duration(), qint64(0));
    QCOMPARE(player.isSeekable(), false);
    QCOMPARE(player.isPlaying(), false);
    QCOMPARE(player.availableAudioTracks(), QStringList());

    // Nothing to stop any more.
    recorder.names.clear();
    player.stop();
    settle();
    QCOMPARE(recorder.names, QStringList());
}

// While playing, a seek lands half a second early: 10000 gives 9500. The result is held at 0, so
// 300 gives 0, and the request is first limited to the 12000 ms of the clip, so 60000 gives 11500.
// While paused, the position is taken exactly.
void tst_MediaPlayer::setTime_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<qint64>("requested");
    QTest::addColumn<qint64>("sought");

    QTest::newRow("playing") << false << qint64(10000) << qint64(9500);
    QTest::newRow("playing near start") << false << qint64(300) << qint64(0);
    QTest::newRow("playing beyond end") << false << qint64(60000) << qint64(11500);
    QTest::newRow("paused") << true << qint64(10000) << qint64(10000);
}

void tst_MediaPlayer::setTime()
{
    QFETCH(bool, paused);
    QFETCH(qint64, requested);
    QFETCH(qint64, sought);

    MediaPlayer player;
    player.setMuted(true);
    player.play(m_longClip);
    QTRY_VERIFY(player.isPlaying());
    QTRY_VERIFY(player.isSeekable());
    QTRY_COMPARE(player.duration(), qint64(12000));
    // For the request near the start, playback must first be well past the accepted range of 0 to
    // 400. Otherwise the position could be right without any seek.
    if (requested < 1000)
        QTRY_VERIFY(player.time() >= 2000);
    // Slow playback leaves time to read the position the seek landed on.
    libvlc_media_player_set_rate(MediaPlayerPrivate::get(&player)->engine()->get(), 0.25f);
    if (paused) {
        player.pause();
        QTRY_VERIFY(!player.isPlaying());
        // Lets time reports from before the pause arrive, so that they are not taken for effects
        // of the seek.
        settle();
    }

    QSignalSpy changed(&player, &MediaPlayer::timeChanged);
    player.setTime(requested);
    QCOMPARE(changed.count(), 1); // emitted at once, not queued

    // Playback runs on while the position is read, so a playing row gets more room. At a quarter
    // of the speed 400 ms of the clip last 1.6 seconds: the first row accepts 9500 to 9900 for
    // that long.
    const qint64 tolerance = paused ? 100 : 400;
    QTRY_VERIFY2(player.time() >= sought && player.time() <= sought + tolerance,
                 qPrintable(QString::number(player.time())));
    if (paused) {
        settle(500);
        QVERIFY(!player.isPlaying());
        // Held still, it reads the time sought, not where the engine has
        // read ahead to; played on, the engine's own time goes on from there.
        QCOMPARE(player.time(), requested);
        player.play();
        QTRY_VERIFY2(player.isPlaying() && player.time() > requested, qPrintable(QString::number(player.time())));
    }
}

void tst_MediaPlayer::setTimeOnNonSeekableMedia()
{
    // A server that knows no byte ranges makes the stream non-seekable.
    QFile stream(EngineMedia::transportStream());
    QVERIFY(stream.open(QIODevice::ReadOnly));
    // The reply handler refers to this buffer, so it is declared before the server and outlives
    // the server's sockets.
    const QByteArray body = stream.readAll();
    QTcpServer server;
    // Without a port given, the system picks a free one, which serverPort() supplies for the
    // address below.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    connect(&server, &QTcpServer::newConnection, &server, [&server, &body] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, socket, [socket, &body] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                // The reply states neither a length nor support for ranges, so the end of the
                // connection marks the end of the stream.
                socket->write("HTTP/1.0 200 OK\r\nContent-Type: video/mp2t\r\nConnection: close\r\n\r\n");
                socket->write(body);
                // Closes the connection only after the pending data has been written, so the whole
                // body still goes out.
                socket->disconnectFromHost();
            });
        }
    });

    MediaPlayer player;
    player.appendMedia(QStringLiteral("http://127.0.0.1:%1/stream.ts").arg(server.serverPort()));
    player.play(0);
    QTRY_VERIFY(player.isPlaying());
    // Waits until the stream really advances, so that the refusal below is due to the media and
    // not to playback that has yet to start.
    QTRY_VERIFY(player.time() > 0);
    QVERIFY(!player.isSeekable());

    QSignalSpy changed(&player, &MediaPlayer::timeChanged);
    const qint64 before = player.time();
    player.setTime(before + 3000);
    // On seekable media setTime() emits at once, so a request that was accepted would already show
    // here. Playback's own reports cannot interfere, because no events have been processed since
    // the spy was made.
    QCOMPARE(changed.count(), 0);
    settle();
    // Playback moves on by about the 300 ms of settle(), far below the limit. A seek would have
    // landed near 3000 ms ahead, or 2500 with the half second taken off, and so beyond it.
    QVERIFY(player.time() < before + 2000);
}

// Supplies main() with the application object and event loop that queued signals and timers need.
// The class is declared in this source file, so its generated meta-object code has to be included
// after it.
QTEST_MAIN(tst_MediaPlayer)
#include "tst_mediaplayer.moc"
