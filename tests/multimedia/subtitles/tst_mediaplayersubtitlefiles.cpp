/*
 * Plays copies of a clip from temporary folders and checks which subtitle files beside it are
 * listed, in what order, under which names, and which one is selected. Files load while the video
 * already plays, so the tests poll the track model until it holds what is expected. Rows of the
 * model, entries of availableSubtitles() and the index from subtitles() go together, and a list
 * that isn't empty starts with the engine's entry for none. Each folder is declared before its
 * player, so the player is gone before the files are deleted.
 */
#include "enginemedia.h"
#include "enginetest.h"
#include "mediaplayer.h"
#include "tracks/trackmodel.h"
#include "mediaplayer_p.h"
#include "subtitles/subtitlefinder.h"
#include "testmedia.h"
#include "testsubtitles.h"
#include "testtext.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>

using Korvo::MediaPlayer;
using Korvo::MediaPlayerPrivate;
using Korvo::TrackModel;
using Korvo::SubtitleFinder;

using TestText::list;
using TestText::text;

namespace {

// A folder holding `video` (a copy of `clip`) and the named files; those in
// `unreadable` are VobSub files without their index.
bool makeFolder(const QTemporaryDir &folder, const QString &clip, const QString &video, const QStringList &files,
                const QStringList &unreadable = {})
{
    // Copied under the name the test asks for, since the names beside the video decide what is
    // found. Any file that can't be made ends the call, and the caller's check fails before a
    // player starts.
    if (!QFile::copy(clip, folder.filePath(video)))
        return false;
    for (const QString &name : files) {
        // The file's own name is its text.
        if (!TestSubtitles::write(folder.filePath(name), name))
            return false;
    }
    for (const QString &name : unreadable) {
        if (!TestSubtitles::writeVobSubWithoutIndex(folder.filePath(name)))
            return false;
    }
    return true;
}

// The time-coded clip with a subtitle track of its own, "Own track".
QString clipWithOwnSubtitles(const QString &clip)
{
    // Kept in the data directory and written only when it isn't there yet.
    const QString subtitles = QDir(TestMedia::dataDirectory()).filePath(QStringLiteral("own-track.srt"));
    if (!QFileInfo::exists(subtitles) && !TestSubtitles::write(subtitles, QStringLiteral("Own")))
        return QString();
    // Only the video of the first input and the subtitles of the second are mapped, so the result
    // has no sound. The video is copied without encoding. The title is what the test later looks
    // for in the list, and a disposition of 0 takes away the default flag, so the file itself does
    // not ask for its track to be shown.
    return TestMedia::ensure(
        QStringLiteral("time-coded-own-subtitles.mkv"),
        {QStringLiteral("-i"), clip, QStringLiteral("-i"), subtitles, QStringLiteral("-map"), QStringLiteral("0:v"),
         QStringLiteral("-map"), QStringLiteral("1:s"), QStringLiteral("-c:v"), QStringLiteral("copy"),
         QStringLiteral("-c:s"), QStringLiteral("srt"), QStringLiteral("-metadata:s:s:0"),
         QStringLiteral("title=Own track"), QStringLiteral("-disposition:s:0"), QStringLiteral("0")});
}

// The file names the item lists, in its list's order.
QStringList fileNames(const MediaPlayer &player)
{
    QStringList names;
    const TrackModel *tracks = player.subtitleTracks();
    // Rows without a file, the entry for none and the media's own tracks, are left out. An index
    // into the result is therefore not a row: with both of those in the model, the first name
    // belongs to row 2.
    for (int row = 0; row < tracks->rowCount(); ++row) {
        const QString file = tracks->index(row).data(TrackModel::FileRole).toString();
        if (!file.isEmpty())
            names.append(QFileInfo(file).fileName());
    }
    return names;
}

QString selectedFileName(const MediaPlayer &player)
{
    const int selected = player.subtitles();
    const TrackModel *tracks = player.subtitleTracks();
    // Nothing is selected at -1, and the index may be read while the list is still changing, so
    // both ends are checked before the row is used.
    if (selected < 0 || selected >= tracks->rowCount())
        return QString();
    const QString file = tracks->index(selected).data(TrackModel::FileRole).toString();
    // Empty both when nothing is selected and when the selected row has no file. Tests that must
    // tell these apart also look at subtitles().
    return file.isEmpty() ? QString() : QFileInfo(file).fileName();
}

// Pixels of the picture on show that are nearly white: subtitle text on a
// clip that has none.
int whitePixels(const QImage &frame)
{
    int count = 0;
    // In this format a line is an array of QRgb, one for each pixel, which the cast below relies
    // on. A null picture stays null, has no lines and counts 0.
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // All three channels must be bright: pure yellow, with a blue of 0, does not count.
            if (qRed(line[x]) > 200 && qGreen(line[x]) > 200 && qBlue(line[x]) > 200)
                ++count;
        }
    }
    return count;
}

} // namespace

class tst_MediaPlayerSubtitleFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void discovery_data();
    void discovery();
    void shownWithoutAction_data();
    void shownWithoutAction();
    void ownTracksKeepTheirNames();
    void addedFileIsListedOnce();
    void subtitleTypes();

private:
    QString m_clip;
};

void tst_MediaPlayerSubtitleFiles::initTestCase()
{
    keepEnginePluginsLoaded();
    m_clip = EngineMedia::timeCodedClip();
    // Each folder starts with a copy of this clip, so without it no test could begin.
    QVERIFY(!m_clip.isEmpty());
}

void tst_MediaPlayerSubtitleFiles::discovery_data()
{
    QTest::addColumn<QString>("video");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("unreadable");
    // The language of the window, handed to the model as the preferred one.
    QTest::addColumn<QString>("language");
    // Compared with its order: the rows fix the ranking of the files, not just which are found.
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("selected");

    const QString clip = QStringLiteral("clip.mp4");
    const QStringList several{QStringLiteral("clip.srt"), QStringLiteral("clip.en.srt"),
                              QStringLiteral("clip.id.ass"), QStringLiteral("clip.vtt")};
    QTest::newRow("plain name alone") << clip << list({"clip.srt"}) << list({}) << text("id") << list({"clip.srt"})
                                      << text("clip.srt");
    // The preferred language leads, files without a tag follow, other languages come last. The
    // English window below ranks the same four files the other way round, with the untagged ones
    // still in the middle.
    QTest::newRow("Indonesian window") << clip << several << list({}) << text("id")
                                       << list({"clip.id.ass", "clip.srt", "clip.vtt", "clip.en.srt"})
                                       << text("clip.id.ass");
    QTest::newRow("English window") << clip << several << list({}) << text("en")
                                    << list({"clip.en.srt", "clip.srt", "clip.vtt", "clip.id.ass"})
                                    << text("clip.en.srt");
    QTest::newRow("Indonesian window, plain and Indonesian")
        << clip << list({"clip.srt", "clip.id.srt"}) << list({}) << text("id") << list({"clip.id.srt", "clip.srt"})
        << text("clip.id.srt");
    // With no file in the preferred language the untagged one wins over a foreign tag, though in
    // the Indonesian window above the same two files are ranked the other way.
    QTest::newRow("English window, plain and Indonesian")
        << clip << list({"clip.srt", "clip.id.srt"}) << list({}) << text("en") << list({"clip.srt", "clip.id.srt"})
        << text("clip.srt");
    QTest::newRow("every type") << clip << list({"clip.sub", "clip.ssa", "clip.id.vtt"}) << list({}) << text("id")
                                << list({"clip.id.vtt", "clip.ssa", "clip.sub"}) << text("clip.id.vtt");
    QTest::newRow("none") << clip << list({"other.srt"}) << list({}) << text("id") << list({}) << text("");
    // Only files named after the video, and tags, join it.
    for (const char *window : {"en", "id"}) {
        // "Episode 10.srt" begins with "Episode 1", so comparing the beginnings alone would take
        // it; "part2" stands where a tag would but isn't one. Both windows must refuse them, and
        // the window's name in the row's name keeps the rows apart.
        QTest::addRow("another episode's, %s window", window)
            << text("Episode 1.mp4") << list({"Episode 10.srt", "Episode 1.part2.srt"}) << list({}) << text(window)
            << list({}) << text("");
        // "eng" and "en.sdh" both count as tags. In the Indonesian window the English file is
        // selected all the same, being the best there is.
        QTest::addRow("another episode's and its own, %s window", window)
            << text("Episode 1.mp4") << list({"Episode 10.srt", "Episode 1.eng.srt", "Episode 1.en.sdh.srt"})
            << list({}) << text(window) << list({"Episode 1.eng.srt", "Episode 1.en.sdh.srt"})
            << text("Episode 1.eng.srt");
    }
    // A file the engine cannot read is not listed and names no other track;
    // when it was to be shown, the next best is.
    QTest::newRow("unreadable, to be shown") << clip << list({"clip.srt", "clip.fr.srt"}) << list({"clip.en.sub"})
                                             << text("en") << list({"clip.srt", "clip.fr.srt"}) << text("clip.srt");
    // The unreadable file is not the first choice here: the selection must stay as it would be
    // without it.
    QTest::newRow("unreadable among others") << clip << list({"clip.id.srt", "clip.srt"}) << list({"clip.en.sub"})
                                             << text("id") << list({"clip.id.srt", "clip.srt"})
                                             << text("clip.id.srt");
    // With its only file refused, the list stays empty, even without an entry for none.
    QTest::newRow("unreadable alone") << clip << list({}) << list({"clip.sub"}) << text("id") << list({})
                                      << text("");
}

void tst_MediaPlayerSubtitleFiles::discovery()
{
    QFETCH(QString, video);
    QFETCH(QStringList, files);
    QFETCH(QStringList, unreadable);
    QFETCH(QString, language);
    QFETCH(QStringList, listed);
    QFETCH(QString, selected);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(makeFolder(folder, m_clip, video, files, unreadable));

    MediaPlayer player;
    player.setMuted(true);
    // Set before play(), so that it holds when the files are ranked and one is chosen.
    player.subtitleTracks()->setPreferredLanguage(language);
    // Watching starts before play(), so a change of the list made early is counted too.
    QSignalSpy listChanged(&player, &MediaPlayer::availableSubtitlesChanged);
    player.play(folder.filePath(video));
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);

    // Playing does not yet mean that the subtitle files are loaded, so the list is polled as well.
    QTRY_COMPARE_WITH_TIMEOUT(fileNames(player), listed, 20000);
    // Each file that loaded once, beside the engine's entry for none: its
    // own search does not add them a second time.
    QTRY_COMPARE_WITH_TIMEOUT(player.availableSubtitles().size(), listed.isEmpty() ? 0 : listed.size() + 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(selectedFileName(player), selected, 20000);
    // An empty name would also fit a selected entry for none; -1 says that nothing is selected.
    if (selected.isEmpty())
        QCOMPARE(player.subtitles(), -1);
    // The window hears of the list as it stands.
    QTRY_VERIFY(!listChanged.isEmpty());
}

void tst_MediaPlayerSubtitleFiles::shownWithoutAction_data()
{
    QTest::addColumn<QString>("video");
    QTest::addColumn<QStringList>("files");
    // The file whose text shows, or none.
    QTest::addColumn<QString>("shown");

    QTest::newRow("plain name") << text("clip.mp4") << list({"clip.srt"}) << text("clip.srt");
    // The control for the rows with text: a clip without files must show no white.
    QTest::newRow("no file") << text("clip.mp4") << list({}) << text("");
    QTest::newRow("another episode's") << text("Episode 1.mp4") << list({"Episode 10.srt"}) << text("");
    QTest::newRow("another episode's and its own English")
        << text("Episode 1.mp4") << list({"Episode 10.srt", "Episode 1.eng.srt"}) << text("Episode 1.eng.srt");
}

void tst_MediaPlayerSubtitleFiles::shownWithoutAction()
{
    QFETCH(QString, video);
    QFETCH(QStringList, files);
    QFETCH(QString, shown);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Only the video is copied here. The files are written below with a text of their own, as the
    // usual text, the file's name, isn't what this test counts.
    QVERIFY(makeFolder(folder, m_clip, video, {}));
    // Every file has the same wide text, so the picture tells that a subtitle shows but not whose
    // it is.
    for (const QString &name : files)
        QVERIFY(TestSubtitles::write(folder.filePath(name), QStringLiteral("WWWWWWWW WWWWWWWW")));

    MediaPlayer player;
    player.setMuted(true);
    player.subtitleTracks()->setPreferredLanguage(QStringLiteral("en"));
    player.play(folder.filePath(video));
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
    // The picture on show, in RGB.
    const auto picture = [&player] {
        const QSharedPointer<Korvo::VideoFrame> frame = MediaPlayerPrivate::get(&player)->shownFrame();
        QImage image;
        if (frame)
            frame->toImage(&image, frame->format().size);
        return image;
    };
    QTRY_VERIFY_WITH_TIMEOUT(!picture().isNull(), 20000);
    // The clip itself has no white at all.
    if (!shown.isEmpty()) {
        // The text appears only once its file is loaded, selected and drawn on a frame, so the
        // count is polled. More than 100 bright pixels are asked for, so a few stray ones do not
        // pass.
        QTRY_VERIFY_WITH_TIMEOUT(whitePixels(picture()) > 100, 20000);
        // Tells which file the text came from, which the pixels can't when two files lie in the
        // folder.
        QCOMPARE(selectedFileName(player), shown);
    } else {
        // Given the time a file would take to show.
        QTRY_VERIFY_WITH_TIMEOUT(player.time() >= 1000, 20000);
        QCOMPARE(whitePixels(picture()), 0);
        QCOMPARE(player.subtitles(), -1);
    }
}

void tst_MediaPlayerSubtitleFiles::ownTracksKeepTheirNames()
{
    // The media's own track comes first; of the files beside it, the first
    // (to be shown) cannot be read. Counted from the end, the two that can
    // would take the names of the unreadable file and of the next.
    const QString own = clipWithOwnSubtitles(m_clip);
    QVERIFY(!own.isEmpty());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(makeFolder(folder, own, QStringLiteral("clip.mkv"), list({"clip.srt", "clip.en.srt"}),
                       list({"clip.id.sub"})));

    MediaPlayer player;
    player.setMuted(true);
    // Makes clip.id.sub the best match by its name, so the file chosen first is the one that fails
    // to load.
    player.subtitleTracks()->setPreferredLanguage(QStringLiteral("id"));
    player.play(folder.filePath(QStringLiteral("clip.mkv")));
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(fileNames(player), (list({"clip.srt", "clip.en.srt"})), 20000);
    // Four: the entry for none, the media's own track and the two files that can be read.
    QTRY_COMPARE_WITH_TIMEOUT(player.availableSubtitles().size(), 4, 20000);

    // The engine's entry for none and the media's own track name no file.
    const TrackModel *tracks = player.subtitleTracks();
    QCOMPARE(tracks->rowCount(), 4);
    QCOMPARE(tracks->get(0).value(QStringLiteral("file")).toString(), QString());
    QCOMPARE(tracks->get(1).value(QStringLiteral("file")).toString(), QString());
    QVERIFY2(player.availableSubtitles().at(1).contains(QLatin1String("Own track")),
             qPrintable(player.availableSubtitles().at(1)));
    // The unreadable file was to be shown: the plain name is, in its place.
    QTRY_COMPARE_WITH_TIMEOUT(selectedFileName(player), QStringLiteral("clip.srt"), 20000);
    // Row 3 is clip.en.srt. Its language comes from the tag in its own name, so this fails if
    // names slip by one row.
    QCOMPARE(tracks->get(3).value(QStringLiteral("language")).toString(), QStringLiteral("en"));
}

void tst_MediaPlayerSubtitleFiles::addedFileIsListedOnce()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(makeFolder(folder, m_clip, QStringLiteral("clip.mp4"), {QStringLiteral("clip.srt")}));
    // Not named after the clip, so the search beside the video must leave it out, though it is
    // there before play() is called.
    const QString dropped = folder.filePath(QStringLiteral("dropped.en.srt"));
    QVERIFY(TestSubtitles::write(dropped, QStringLiteral("Dropped")));

    MediaPlayer player;
    player.setMuted(true);
    player.play(folder.filePath(QStringLiteral("clip.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
    // The starting point: the list has settled before a file is added, so later changes come from
    // the calls below.
    QTRY_COMPARE_WITH_TIMEOUT(fileNames(player), QStringList{QStringLiteral("clip.srt")}, 20000);

    // Added as a drop adds it: selected.
    player.addSubtitles(QUrl::fromLocalFile(dropped).toString(), true);
    // The added file goes to the end, behind the one found beside the video.
    QTRY_COMPARE_WITH_TIMEOUT(fileNames(player), (QStringList{QStringLiteral("clip.srt"), QStringLiteral("dropped.en.srt")}),
                              20000);
    QTRY_COMPARE_WITH_TIMEOUT(selectedFileName(player), QStringLiteral("dropped.en.srt"), 20000);
    // The selected index serves as the row in the model.
    const QVariantMap entry = player.subtitleTracks()->get(player.subtitles());
    // The path is listed with the platform's separators, not as the URL it was added by.
    QCOMPARE(entry.value(QStringLiteral("file")).toString(), QDir::toNativeSeparators(dropped));
    // The tag is read here as well, though the rest of the name has nothing to do with the video.
    QCOMPARE(entry.value(QStringLiteral("language")).toString(), QStringLiteral("en"));

    // A file the engine cannot read joins no list and renames nothing: it
    // is done with once the file added after it is listed.
    const QString unreadable = folder.filePath(QStringLiteral("pictures.en.sub"));
    QVERIFY(TestSubtitles::writeVobSubWithoutIndex(unreadable));
    const QString later = folder.filePath(QStringLiteral("later.id.srt"));
    QVERIFY(TestSubtitles::write(later, QStringLiteral("Later")));
    // Asks to be selected, yet can't be loaded: the selection must stay with the dropped file, as
    // checked below.
    player.addSubtitles(QUrl::fromLocalFile(unreadable).toString(), true);
    // Added with false: it is listed without taking the selection.
    player.addSubtitles(QUrl::fromLocalFile(later).toString(), false);
    QTRY_COMPARE_WITH_TIMEOUT(fileNames(player),
                              (QStringList{QStringLiteral("clip.srt"), QStringLiteral("dropped.en.srt"),
                                           QStringLiteral("later.id.srt")}),
                              20000);
    // The entry for none and three files; the unreadable one has left no row.
    QCOMPARE(player.availableSubtitles().size(), 4);
    QCOMPARE(selectedFileName(player), QStringLiteral("dropped.en.srt"));

    // The file beside the video, chosen again, is selected, not added twice.
    const int tracks = player.availableSubtitles().size();
    // Made only now, after the list has settled, so that any signal counted comes from the call
    // below.
    QSignalSpy listChanged(&player, &MediaPlayer::availableSubtitlesChanged);
    player.addSubtitles(QUrl::fromLocalFile(folder.filePath(QStringLiteral("clip.srt"))).toString(), true);
    QTRY_COMPARE(selectedFileName(player), QStringLiteral("clip.srt"));
    // No signal means the list was not even rebuilt; the unchanged size alone would not show that.
    QCOMPARE(listChanged.count(), 0);
    QCOMPARE(player.availableSubtitles().size(), tracks);
}

void tst_MediaPlayerSubtitleFiles::subtitleTypes()
{
    MediaPlayer player;
    // The order counts in this comparison, not just the set of patterns.
    QCOMPARE(player.subtitleTracks()->nameFilters(),
             (list({"*.srt", "*.ass", "*.ssa", "*.vtt", "*.sub"})));
    // Takes the extensions from the finder itself, so one added there is tried here without a
    // change.
    for (const QString &extension : SubtitleFinder::extensions()) {
        // Once as a URL with an encoded space, once as a plain path with the extension in
        // capitals. The test makes none of these files, so the answer rests on the name.
        QVERIFY(player.isSubtitleFile(QStringLiteral("file:///tmp/a%20b.") + extension));
        QVERIFY(player.isSubtitleFile(QStringLiteral("/tmp/a b.") + extension.toUpper()));
    }
    QVERIFY(!player.isSubtitleFile(QStringLiteral("file:///tmp/clip.mp4")));
    // A file called "srt" has no extension: the dot is needed, not just the ending.
    QVERIFY(!player.isSubtitleFile(QStringLiteral("/tmp/srt")));
}

// Gives the tests an application object, whose event loop the polling macros keep turning while
// the player works.
QTEST_MAIN(tst_MediaPlayerSubtitleFiles)
#include "tst_mediaplayersubtitlefiles.moc"
