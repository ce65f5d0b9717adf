// The item's two track models on the real engine: their rows follow what
// the engine lists, row by row as a file joins, and start over with another
// entry.

#include "enginetest.h"
#include "mediaplayer.h"
#include "subtitles/subtitlefinder.h"
#include "testmedia.h"
#include "tracks/trackmodel.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using Korvo::MediaPlayer;
using Korvo::TrackModel;

namespace {

// A 20 s Matroska clip with a picture and two titled audio tracks in two
// languages, and no subtitles of its own.
QString twoAudioTracksClip()
{
    const auto arg = [](const char *text) { return QString::fromLatin1(text); };
    // The -map options fix the stream order: the picture, then the 440 Hz tone as "Commentary",
    // then the 880 Hz tone as "Dubbed". The rows expected in rowsOfTheEngine() depend on that
    // order, and on "eng" and "ger" being reported there as "en" and "de".
    return TestMedia::ensure(
        QStringLiteral("two-audio-tracks.mkv"),
        {arg("-f"), arg("lavfi"), arg("-i"), arg("testsrc=size=320x240:rate=25:duration=20"),
         arg("-f"), arg("lavfi"), arg("-i"), arg("sine=frequency=440:duration=20"),
         arg("-f"), arg("lavfi"), arg("-i"), arg("sine=frequency=880:duration=20"),
         arg("-map"), arg("0"), arg("-map"), arg("1"), arg("-map"), arg("2"),
         arg("-c:v"), arg("libx264"), arg("-preset"), arg("ultrafast"), arg("-pix_fmt"), arg("yuv420p"),
         arg("-c:a"), arg("aac"),
         arg("-metadata:s:a:0"), arg("title=Commentary"), arg("-metadata:s:a:0"), arg("language=eng"),
         arg("-metadata:s:a:1"), arg("title=Dubbed"), arg("-metadata:s:a:1"), arg("language=ger")});
}

// Gives one role of every row as text, in row order, so a whole column is compared with a list at
// once. A role without a value becomes an empty string.
QStringList column(const TrackModel &tracks, int role)
{
    QStringList values;
    for (int row = 0; row < tracks.rowCount(); ++row)
        values.append(tracks.index(row).data(role).toString());
    return values;
}

} // namespace

class tst_TrackModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void withoutMedia();
    void rowsOfTheEngine();
    void preferredLanguage();

private:
    // Path of the clip, set once in initTestCase() and read in rowsOfTheEngine().
    QString m_clip;
};

// Runs once before the tests. When it fails, Qt Test skips them, so an empty clip path ends the
// run here instead of in a long playback timeout.
void tst_TrackModel::initTestCase()
{
    keepEnginePluginsLoaded();
    m_clip = twoAudioTracksClip();
    QVERIFY(!m_clip.isEmpty());
}

void tst_TrackModel::withoutMedia()
{
    MediaPlayer player;
    TrackModel *audio = player.audioTracks();
    TrackModel *subtitles = player.subtitleTracks();
    QVERIFY(audio && subtitles && audio != subtitles);
    // As a child of the player, the model is deleted with it, so a pointer to it must not be used
    // beyond the player's life.
    QCOMPARE(audio->parent(), &player);
    QCOMPARE(audio->type(), TrackModel::Audio);
    QCOMPARE(subtitles->type(), TrackModel::Subtitle);
    QCOMPARE(audio->count(), 0);
    QCOMPARE(subtitles->rowCount(), 0);
    // A row that does not exist gives an empty map.
    QCOMPARE(subtitles->get(0), QVariantMap());
    QCOMPARE(subtitles->nameFilters(), Korvo::SubtitleFinder::nameFilters());
    QVERIFY(audio->nameFilters().contains(QStringLiteral("*.ac3")));
    // roleNames() is a hash without a fixed order, so each role is looked up by itself, and the
    // message names the one that is absent.
    const QList<QByteArray> roles = subtitles->roleNames().values();
    for (const char *role : {"name", "language", "kind", "title", "file"})
        QVERIFY2(roles.contains(role), role);
}

// One continuous run in which each stage needs the one before: play, choose an audio track, add a
// file, choose it again, clean up. The engine answers in its own time, so its results are awaited
// with the QTRY_ macros; plain comparisons stand where the change has to be complete already.
void tst_TrackModel::rowsOfTheEngine()
{
    MediaPlayer player;
    player.setMuted(true);
    TrackModel &audio = *player.audioTracks();
    TrackModel &subtitles = *player.subtitleTracks();
    // Every change of rows told as the model's rules want it.
    QAbstractItemModelTester audioTester(&audio, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // In this mode a broken model rule fails the running test. The testers are declared after the
    // player, so they are destroyed before the models they watch.
    QAbstractItemModelTester subtitleTester(&subtitles, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy audioCount(&audio, &TrackModel::countChanged);

    player.play(m_clip);
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
    // Two audio tracks and the entry for none make 3.
    QTRY_COMPARE_WITH_TIMEOUT(audio.count(), 3, 20000);
    // The rows may come in one step or several, so only the lower bound is fixed.
    QVERIFY(audioCount.count() >= 1);

    // A row per entry of the item's list, the engine's entry for none first.
    QCOMPARE(column(audio, TrackModel::NameRole), player.availableAudioTracks());
    // The extra parentheses keep the commas inside the braces from being taken as further macro
    // arguments.
    QCOMPARE(column(audio, TrackModel::TitleRole),
             (QStringList{QString(), QStringLiteral("Commentary"), QStringLiteral("Dubbed")}));
    QCOMPARE(column(audio, TrackModel::LanguageRole), (QStringList{QString(), QStringLiteral("en"), QStringLiteral("de")}));
    // Tracks inside the media itself have no file, and these two no kind either.
    QCOMPARE(column(audio, TrackModel::FileRole), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(column(audio, TrackModel::KindRole), (QStringList{QString(), QString(), QString()}));
    QCOMPARE(audio.get(2).value(QStringLiteral("title")).toString(), QStringLiteral("Dubbed"));
    QCOMPARE(audio.get(2).value(QStringLiteral("language")).toString(), QStringLiteral("de"));

    // The item's selection is a row of the model.
    QTRY_COMPARE(player.audioTrack(), 1);
    // The spy starts once the first selection has settled, so the one signal counted belongs to
    // setAudioTrack(). It is counted without waiting and must be sent within the call, while the
    // model's selected row may follow later.
    QSignalSpy audioTrackChanged(&player, &MediaPlayer::audioTrackChanged);
    player.setAudioTrack(2);
    QCOMPARE(audioTrackChanged.count(), 1);
    QTRY_COMPARE(audio.selected(), 2);

    // An external subtitle file joins: rows come, none goes, no reset.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The name carries what the new row must show further down: "fr" as its language, "forced" as
    // its kind.
    const QString file = folder.filePath(QStringLiteral("notes.fr.forced.srt"));
    {
        // The inner scope closes the file, so its text is written out before the engine opens it.
        // The single cue spans the clip's 20 seconds.
        QFile srt(file);
        QVERIFY(srt.open(QIODevice::WriteOnly));
        srt.write("1\n00:00:00,000 --> 00:00:20,000\nNotes\n\n");
    }
    const int before = subtitles.count();
    QSignalSpy reset(&subtitles, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&subtitles, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&subtitles, &QAbstractItemModel::rowsRemoved);
    QSignalSpy audioReset(&audio, &QAbstractItemModel::modelReset);
    player.addSubtitles(QUrl::fromLocalFile(file).toString(), true);
    // The engine's entry for none comes with the media's first subtitles.
    QTRY_COMPARE_WITH_TIMEOUT(subtitles.count(), before == 0 ? 2 : before + 1, 20000);
    // The new file takes the last row: if there were no subtitles before, the count is now 2 and
    // row is 1.
    const int row = subtitles.count() - 1;
    // The row can be there before its file is known, so the file is awaited separately. The role
    // gives the path with the platform's own separators.
    QTRY_COMPARE_WITH_TIMEOUT(subtitles.index(row).data(TrackModel::FileRole).toString(),
                              QDir::toNativeSeparators(file), 20000);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 0);
    QVERIFY(inserted.count() >= 1);
    // A subtitle file joining must leave the audio model's rows standing.
    QCOMPARE(audioReset.count(), 0);
    QCOMPARE(column(subtitles, TrackModel::NameRole), player.availableSubtitles());
    QCOMPARE(subtitles.index(row).data(TrackModel::LanguageRole).toString(), QStringLiteral("fr"));
    QCOMPARE(subtitles.index(row).data(TrackModel::KindRole).toString(), QStringLiteral("forced"));
    // The lookup takes the path as Qt spells it, with forward slashes, although the role shows
    // native ones.
    QCOMPARE(subtitles.rowOfFile(file), row);
    QTRY_COMPARE(player.subtitles(), row);

    // Chosen again, the file is selected, not added a second time.
    player.setSubtitles(0);
    // Waiting for row 0, the entry for none, makes sure that the later return to row comes from
    // addSubtitles().
    QTRY_COMPARE(player.subtitles(), 0);
    inserted.clear();
    // A plain path this time, a file URL the first time: both must lead to the same row.
    player.addSubtitles(file, true);
    QTRY_COMPARE(player.subtitles(), row);
    QCOMPARE(subtitles.count(), row + 1);
    QCOMPARE(inserted.count(), 0);

    // Without an entry there are no tracks.
    player.cleanup();
    // Only the audio model is awaited; the subtitle rows and the player's own list must be empty
    // by then.
    QTRY_COMPARE(audio.count(), 0);
    QCOMPARE(subtitles.count(), 0);
    QCOMPARE(player.availableAudioTracks(), QStringList());
}

void tst_TrackModel::preferredLanguage()
{
    MediaPlayer player;
    TrackModel *subtitles = player.subtitleTracks();
    QSignalSpy changed(subtitles, &TrackModel::preferredLanguageChanged);
    QCOMPARE(subtitles->preferredLanguage(), QString());
    subtitles->setPreferredLanguage(QStringLiteral("id"));
    // The same value again sends no signal, hence one change for two calls.
    subtitles->setPreferredLanguage(QStringLiteral("id"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(subtitles->preferredLanguage(), QStringLiteral("id"));
    // Each model keeps its own.
    QCOMPARE(player.audioTracks()->preferredLanguage(), QString());
}

QTEST_MAIN(tst_TrackModel)
#include "tst_trackmodel.moc"
