/*
 * Checks that the player's audio and subtitle lists mirror those of the libvlc engine beneath it,
 * and that tracks are chosen by their position in these lists. initTestCase has a clip made with
 * two tracks of each kind; start() plays it and waits for three entries in each list, the engine's
 * entry for none at 0 and the tracks at 1 and 2. The tests then select or add tracks and compare
 * the player's position, the engine's identifier and the signals sent. Signals are counted from a
 * moment when the start has settled, since playback itself announces the lists too.
 */
#include "enginetest.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "testmedia.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using Korvo::MediaPlayer;
using Korvo::MediaPlayerPrivate;

namespace {

// The track notifications among what the item sent (playback sends others
// all along).
QStringList trackNotifications(const SignalRecorder &recorder)
{
    QStringList names;
    for (const QString &name : recorder.names) {
        // The first letter is left out because its case varies: "ubtitles" matches both
        // subtitlesChanged and availableSubtitlesChanged, and "udioTrack" works likewise for
        // audio.
        if (name.contains(QLatin1String("ubtitles")) || name.contains(QLatin1String("udioTrack")))
            names.append(name);
    }
    return names;
}

// Whether `names` holds `expected` in this order (the engine's own track
// events may announce the lists besides).
bool inOrder(const QStringList &names, const QStringList &expected)
{
    // Counts how many expected names have been met so far; other names are passed over. For an
    // expected list change then selection change, the sequence list, list, selection takes it to
    // 1, 1, 2 and succeeds, while selection, list stops at 1 and fails.
    int next = 0;
    for (const QString &name : names) {
        // The size is tested first, so at() is not called past the end once everything has been
        // matched.
        if (next < expected.size() && name == expected.at(next))
            ++next;
    }
    return next == expected.size();
}

// The file stays in the data directory and is used again when it exists, so a different text needs
// a different name. Its one cue lasts 20 s, as long as the clip.
QString subRip(const QString &name, const QString &text)
{
    const QString path = QDir(TestMedia::dataDirectory()).filePath(name);
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("1\n00:00:00,000 --> 00:00:20,000\n%1\n\n").arg(text).toUtf8());
    return path;
}

// A 20 s Matroska clip with two titled audio tracks and two titled subtitle
// tracks.
QString tracksClip()
{
    const QString first = subRip(QStringLiteral("first.srt"), QStringLiteral("First"));
    const QString second = subRip(QStringLiteral("second.srt"), QStringLiteral("Second"));
    const auto arg = [](const char *text) { return QString::fromLatin1(text); };
    // Inputs count from 0: the picture is 0, the tones are 1 and 2, the subtitle files 3 and 4.
    // Each is mapped explicitly because ffmpeg would otherwise keep one stream of a kind. The
    // metadata indexes count within a kind, so s:a:1 is the second audio track. The tests look for
    // these titles, and the languages appear in the track names.
    return TestMedia::ensure(
        QStringLiteral("tracks.mkv"),
        {arg("-f"), arg("lavfi"), arg("-i"), arg("testsrc=size=320x240:rate=25:duration=20"),
         arg("-f"), arg("lavfi"), arg("-i"), arg("sine=frequency=440:duration=20"),
         arg("-f"), arg("lavfi"), arg("-i"), arg("sine=frequency=880:duration=20"),
         arg("-i"), first, arg("-i"), second,
         arg("-map"), arg("0"), arg("-map"), arg("1"), arg("-map"), arg("2"), arg("-map"), arg("3"),
         arg("-map"), arg("4"), arg("-c:v"), arg("libx264"), arg("-preset"), arg("ultrafast"),
         arg("-pix_fmt"), arg("yuv420p"), arg("-c:a"), arg("aac"), arg("-c:s"), arg("srt"),
         arg("-metadata:s:a:0"), arg("title=Commentary"), arg("-metadata:s:a:0"), arg("language=eng"),
         arg("-metadata:s:a:1"), arg("title=Dubbed"), arg("-metadata:s:a:1"), arg("language=ger"),
         arg("-metadata:s:s:0"), arg("title=First subs"), arg("-metadata:s:s:0"), arg("language=eng"),
         arg("-metadata:s:s:1"), arg("title=Second subs"), arg("-metadata:s:s:1"), arg("language=fre")});
}

// A separate sound file for addAudioTrack(). It is also requested in initTestCase, so failing to
// make it stops the run before the tests.
QString ac3Track()
{
    return TestMedia::ensure(QStringLiteral("extra.ac3"),
                             {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                              QStringLiteral("sine=frequency=660:duration=20"), QStringLiteral("-c:a"),
                              QStringLiteral("ac3")});
}

// The reference belongs to the player and must not outlive it. The pointer behind it is not
// checked, so callers use this after start().
VLC::MediaPlayer &engine(MediaPlayer &player)
{
    return *MediaPlayerPrivate::get(&player)->engine();
}

// Keeps the engine's order and its entry for none, so an index here fits the description list as
// well.
QStringList engineNames(const std::vector<VLC::TrackDescription> &tracks)
{
    QStringList names;
    for (const VLC::TrackDescription &track : tracks)
        names.append(QString::fromStdString(track.name()));
    return names;
}

} // namespace

class tst_MediaPlayerTracks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void withoutMedia();
    void listsAreTheEngines();
    void selectAudioTrack();
    void selectSubtitles();
    void addSubtitles_data();
    void addSubtitles();
    void addAudioTrack();

private:
    // Starts the clip and waits until the engine lists its tracks.
    void start(MediaPlayer &player);

    QString m_clip;
};

void tst_MediaPlayerTracks::initTestCase()
{
    keepEnginePluginsLoaded();
    m_clip = tracksClip();
    QVERIFY(!m_clip.isEmpty());
    QVERIFY(!ac3Track().isEmpty());
}

void tst_MediaPlayerTracks::start(MediaPlayer &player)
{
    player.setMuted(true);
    player.play(m_clip);
    // Playback starts before the tracks are known, so the lists are waited for separately. Three
    // entries are the one for none and the clip's two tracks.
    QTRY_VERIFY(player.isPlaying());
    QTRY_COMPARE(player.availableAudioTracks().size(), 3);
    QTRY_COMPARE(player.availableSubtitles().size(), 3);
}

void tst_MediaPlayerTracks::withoutMedia()
{
    MediaPlayer player;
    SignalRecorder recorder(&player);
    QCOMPARE(player.availableAudioTracks(), QStringList());
    QCOMPARE(player.availableSubtitles(), QStringList());
    QCOMPARE(player.audioTrack(), -1);
    QCOMPARE(player.subtitles(), -1);
    // One position below the range, the first one, and one that would be a track if a clip were
    // loaded; with no media all three must be ignored.
    for (int position : {-1, 0, 1}) {
        player.setAudioTrack(position);
        player.setSubtitles(position);
    }
    // Gives a notification sent late the time to arrive; the check right after the loop would miss
    // it.
    QTest::qWait(200);
    QCOMPARE(recorder.names, QStringList());
}

void tst_MediaPlayerTracks::listsAreTheEngines()
{
    MediaPlayer player;
    SignalRecorder recorder(&player);
    start(player);

    // In engine order, the engine's "no track" entry included; a language
    // other than the window's two is named as its speakers name it.
    QStringList audioNames = engineNames(engine(player).audioTrackDescription());
    // Only the bracketed part changes, so a name such as "Dubbed - [German]" keeps its title.
    // English is one of the window's languages and stays as the engine writes it.
    audioNames.replaceInStrings(QStringLiteral("[German]"), QStringLiteral("[Deutsch]"));
    audioNames.replaceInStrings(QStringLiteral("[French]"), QStringLiteral("[fran\u00e7ais]"));
    QCOMPARE(player.availableAudioTracks(), audioNames);
    QStringList subtitleNames = engineNames(engine(player).spuDescription());
    subtitleNames.replaceInStrings(QStringLiteral("[German]"), QStringLiteral("[Deutsch]"));
    subtitleNames.replaceInStrings(QStringLiteral("[French]"), QStringLiteral("[fran\u00e7ais]"));
    QCOMPARE(player.availableSubtitles(), subtitleNames);
    QVERIFY(player.availableAudioTracks().at(1).contains(QStringLiteral("Commentary")));
    QVERIFY(player.availableAudioTracks().at(2).contains(QStringLiteral("Dubbed")));
    QVERIFY(player.availableSubtitles().at(1).contains(QStringLiteral("First subs")));
    QVERIFY(player.availableSubtitles().at(2).contains(QStringLiteral("Second subs")));

    // Positions, never engine identifiers.
    QTRY_COMPARE(player.audioTrack(), 1);
    // Position 1 has to lead to the identifier stored at index 1 of the engine's list; the two
    // numbers need not be equal.
    QCOMPARE(engine(player).audioTrack(), engine(player).audioTrackDescription().at(1).id());

    // The media-change refresh announced the lists.
    QTRY_VERIFY(recorder.count(QStringLiteral("availableAudioTracksChanged")) >= 1);
    QVERIFY(recorder.count(QStringLiteral("availableSubtitlesChanged")) >= 1);
}

void tst_MediaPlayerTracks::selectAudioTrack()
{
    MediaPlayer player;
    start(player);
    // The initial selection must be over before the spy is connected, or its signal would be
    // counted with those of the calls below.
    QTRY_COMPARE(player.audioTrack(), 1);
    QSignalSpy changed(&player, &MediaPlayer::audioTrackChanged);

    player.setAudioTrack(2);
    // Checked without waiting: the signal has to be sent within the call itself.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(engine(player).audioTrack(), engine(player).audioTrackDescription().at(2).id());
    QTRY_COMPARE(player.audioTrack(), 2);

    // The current position, -1 and one past the end (3 in a list of three) must neither change the
    // track nor send a signal.
    player.setAudioTrack(2);
    player.setAudioTrack(-1);
    player.setAudioTrack(player.availableAudioTracks().size());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(player.audioTrack(), 2);
}

void tst_MediaPlayerTracks::selectSubtitles()
{
    MediaPlayer player;
    start(player);
    QSignalSpy changed(&player, &MediaPlayer::subtitlesChanged);
    const int selected = player.subtitles();
    // Picks a real track other than the current one, so the first call is a change: 2 gives 1,
    // while 1, 0 and -1 give 2.
    const int other = selected == 2 ? 1 : 2;

    player.setSubtitles(other);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(engine(player).spu(), engine(player).spuDescription().at(size_t(other)).id());
    QTRY_COMPARE(player.subtitles(), other);

    // The engine's own entry turns subtitles off.
    player.setSubtitles(0);
    QCOMPARE(changed.count(), 2);
    // Off is position 0 for the player but identifier -1 for the engine, so the two values differ
    // here by design of the lists.
    QTRY_COMPARE(engine(player).spu(), -1);

    // 0 is already selected, -1 lies before the list and 3 just past its three entries, so the
    // count stays at 2.
    player.setSubtitles(0);
    player.setSubtitles(-1);
    player.setSubtitles(3);
    QCOMPARE(changed.count(), 2);
}

void tst_MediaPlayerTracks::addSubtitles_data()
{
    QTest::addColumn<bool>("select");
    QTest::addColumn<QStringList>("signalNames");

    QTest::newRow("added") << false << QStringList{QStringLiteral("availableSubtitlesChanged")};
    QTest::newRow("added and selected")
        << true << QStringList{QStringLiteral("availableSubtitlesChanged"), QStringLiteral("subtitlesChanged")};
}

void tst_MediaPlayerTracks::addSubtitles()
{
    QFETCH(bool, select);
    QFETCH(QStringList, signalNames);

    MediaPlayer player;
    start(player);
    // Lets notifications left over from the start pass before the recorder is attached; one
    // arriving later would upset the check that nothing has been sent yet.
    QTest::qWait(300);
    SignalRecorder recorder(&player);
    const QString file = subRip(QStringLiteral("external.srt"), QStringLiteral("External"));

    if (select)
        player.addSubtitles(QUrl::fromLocalFile(file).toString(), true);
    else
        player.addSubtitles(QUrl::fromLocalFile(file).toString());
    // In this order, once the engine had a moment for the file; the call
    // itself returns at once.
    QCOMPARE(trackNotifications(recorder), QStringList());
    QTRY_VERIFY2(inOrder(trackNotifications(recorder), signalNames),
                 qPrintable(trackNotifications(recorder).join(QLatin1Char(' '))));

    // The new file joins at the end: three entries become four, and its position is 3.
    QTRY_COMPARE(player.availableSubtitles().size(), 4);
    if (select)
        QTRY_COMPARE(player.subtitles(), 3);

    // Not a local file: nothing at all.
    recorder.names.clear();
    player.addSubtitles(QStringLiteral("http://127.0.0.1:9/remote.srt"), true);
    QCOMPARE(recorder.names, QStringList());
}

void tst_MediaPlayerTracks::addAudioTrack()
{
    MediaPlayer player;
    start(player);
    SignalRecorder recorder(&player);

    QElapsedTimer timer;
    // Covers both refused calls together: the first address is not a local file, the second is a
    // path without a scheme.
    timer.start();
    player.addAudioTrack(QStringLiteral("http://127.0.0.1:9/remote.ac3"), true);
    player.addAudioTrack(QStringLiteral("/no/scheme.ac3"), true);
    QVERIFY(timer.elapsed() < 40); // no wait without an engine call
    QCOMPARE(recorder.names, QStringList());

    player.addAudioTrack(QUrl::fromLocalFile(ac3Track()).toString(), true);
    // Right after the call nothing may have been announced yet; the list change and then the
    // selection come while the test polls.
    QCOMPARE(trackNotifications(recorder), QStringList());
    QTRY_VERIFY2(inOrder(trackNotifications(recorder), {QStringLiteral("availableAudioTracksChanged"),
                                                        QStringLiteral("audioTrackChanged")}),
                 qPrintable(trackNotifications(recorder).join(QLatin1Char(' '))));
    QTRY_COMPARE(player.availableAudioTracks().size(), 4);
    QTRY_COMPARE(player.audioTrack(), 3);
}

// The test class is defined in this source file, so moc's output is included after it to supply
// the code that Q_OBJECT declares.
QTEST_MAIN(tst_MediaPlayerTracks)
#include "tst_mediaplayertracks.moc"
