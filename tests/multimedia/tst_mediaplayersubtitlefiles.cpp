/*
 * Plays a clip from a temporary folder with subtitle files beside it and checks which files the
 * player lists, in what order, and which one it selects. Helpers write the files and read the
 * player's state back as bare file names, so the data rows can state what they expect as names.
 * The tests that play something copy the clip whose path initTestCase stores, so that step has to
 * succeed first. The player reaches its state some time after play() returns, which is why the
 * tests wait for isPlaying() and then poll. One test looks at the pixels of the current frame
 * instead of the list, and the check of file types needs no playback.
 */
#include "enginemedia.h"
#include "enginetest.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "subtitlefinder.h"
#include "testmedia.h"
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
using Korvo::SubtitleFinder;

using TestText::list;
using TestText::text;

namespace {

// A subtitle file of the type its name says, showing `text` all along.
bool writeSubtitles(const QString &path, const QString &text)
{
    // suffix() is what follows the last dot, so "clip.en.srt" counts as "srt" and the language
    // part does not disturb the choice.
    const QString type = QFileInfo(path).suffix().toLower();
    QString content;
    if (type == QLatin1String("srt")) {
        // The cue runs from zero for a minute, so text is due whenever in that minute a frame is
        // looked at. The MicroDVD branch gets the same span from its frame numbers: 1500 / 25 = 60
        // s.
        content = QStringLiteral("1\n00:00:00,000 --> 00:01:00,000\n%1\n\n");
    } else if (type == QLatin1String("vtt")) {
        content = QStringLiteral("WEBVTT\n\n00:00.000 --> 01:00.000\n%1\n\n");
    } else if (type == QLatin1String("ass") || type == QLatin1String("ssa")) {
        // The colour is opaque white (alpha first, then blue, green, red). Text stands last in the
        // Format line of the events because it takes the rest of the Dialogue line, commas
        // included.
        content = QStringLiteral(
            "[Script Info]\nScriptType: v4.00+\n\n[V4+ Styles]\n"
            "Format: Name, Fontname, Fontsize, PrimaryColour, Bold, Italic, Alignment, MarginL, MarginR, MarginV\n"
            "Style: Default,Sans,20,&H00FFFFFF,0,0,2,10,10,10\n\n[Events]\n"
            "Format: Layer, Start, End, Style, Text\n"
            "Dialogue: 0,0:00:00.00,0:01:00.00,Default,%1\n");
    } else if (type == QLatin1String("sub")) {
        // MicroDVD: frames, at 25 per second.
        content = QStringLiteral("{0}{1500}%1\n");
    } else {
        content = QStringLiteral("%1\n");
    }
    QFile file(path);
    // write() gives the number of bytes, or -1 on failure, hence the comparison with zero. The
    // file is flushed and closed when it goes out of scope, so the content is in place once the
    // caller has the result.
    return file.open(QIODevice::WriteOnly) && file.write(content.arg(text).toUtf8()) > 0;
}

// A folder holding `video` (a copy of `clip`) and the named files.
bool makeFolder(const QTemporaryDir &folder, const QString &clip, const QString &video, const QStringList &files)
{
    // QFile::copy() does not overwrite, so a video name already in the folder makes this fail.
    if (!QFile::copy(clip, folder.filePath(video)))
        return false;
    for (const QString &name : files) {
        // The file's own name is its text, so a picture would tell which file is showing.
        if (!writeSubtitles(folder.filePath(name), name))
            return false;
    }
    return true;
}

// The file names the item lists, in its list's order.
QStringList fileNames(const MediaPlayer &player)
{
    QStringList names;
    // Entries with no file name are skipped, so an index into the result is not a position that
    // player.subtitles() would give.
    for (const QVariant &entry : player.subtitleSources()) {
        const QString name = entry.toMap().value(QStringLiteral("fileName")).toString();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// Looks the position up in the full, unfiltered list. An empty result means either that nothing is
// selected or that the selected entry has no file name; a test that must tell the two apart also
// checks subtitles() for -1.
QString selectedFileName(const MediaPlayer &player)
{
    const int selected = player.subtitles();
    const QVariantList sources = player.subtitleSources();
    // Position and list come from two separate calls, and at() needs an index within the list, so
    // both ends are checked.
    if (selected < 0 || selected >= sources.size())
        return QString();
    return sources.at(selected).toMap().value(QStringLiteral("fileName")).toString();
}

// Pixels of the picture on show that are nearly white: subtitle text on a
// clip that has none.
int whitePixels(const QImage &frame)
{
    int count = 0;
    // The cast below needs 32-bit pixels, whatever format the frame came in. A null image stays
    // null with height 0 and gives a count of 0.
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // All three channels must be bright: pure yellow (255, 255, 0) fails on blue, while a
            // slightly dimmed white such as (230, 230, 230) still counts.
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
    void plainFileShowsWithoutAction_data();
    void plainFileShowsWithoutAction();
    void addedFileIsListedOnce();
    void subtitleTypes();

private:
    // Path of the source clip, set once in initTestCase. The tests play a copy in a folder of
    // their own, so only the files they put there lie beside it.
    QString m_clip;
};

void tst_MediaPlayerSubtitleFiles::initTestCase()
{
    keepEnginePluginsLoaded();
    m_clip = EngineMedia::timeCodedClip();
    // A failure in initTestCase makes Qt Test skip the test functions, so none of them runs with
    // an empty path.
    QVERIFY(!m_clip.isEmpty());
}

// Where several files are listed, the expected order is the window's language first, then names
// without a language, then other languages. In the Indonesian row clip.id.ass leads, clip.srt and
// clip.vtt follow, and clip.en.srt is last. Where files are listed, the first is also the selected
// one.
void tst_MediaPlayerSubtitleFiles::discovery_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("selected");

    const QStringList several{QStringLiteral("clip.srt"), QStringLiteral("clip.en.srt"),
                              QStringLiteral("clip.id.ass"), QStringLiteral("clip.vtt")};
    QTest::newRow("plain name alone") << list({"clip.srt"}) << text("id") << list({"clip.srt"}) << text("clip.srt");
    QTest::newRow("Indonesian window") << several << text("id")
                                       << list({"clip.id.ass", "clip.srt", "clip.vtt", "clip.en.srt"})
                                       << text("clip.id.ass");
    QTest::newRow("English window") << several << text("en")
                                    << list({"clip.en.srt", "clip.srt", "clip.vtt", "clip.id.ass"})
                                    << text("clip.en.srt");
    QTest::newRow("Indonesian window, plain and Indonesian")
        << list({"clip.srt", "clip.id.srt"}) << text("id") << list({"clip.id.srt", "clip.srt"}) << text("clip.id.srt");
    QTest::newRow("English window, plain and Indonesian")
        << list({"clip.srt", "clip.id.srt"}) << text("en") << list({"clip.srt", "clip.id.srt"}) << text("clip.srt");
    QTest::newRow("every type") << list({"clip.sub", "clip.ssa", "clip.id.vtt"}) << text("id")
                                << list({"clip.id.vtt", "clip.ssa", "clip.sub"}) << text("clip.id.vtt");
    // The base name "other" does not match clip.mp4, so the file is neither listed nor selected.
    QTest::newRow("none") << list({"other.srt"}) << text("id") << list({}) << text("");
}

void tst_MediaPlayerSubtitleFiles::discovery()
{
    QFETCH(QStringList, files);
    QFETCH(QString, language);
    QFETCH(QStringList, listed);
    QFETCH(QString, selected);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(makeFolder(folder, m_clip, QStringLiteral("clip.mp4"), files));

    MediaPlayer player;
    player.setMuted(true);
    player.setSubtitleLanguage(language);
    // The spy is connected before play(), so it misses no list change that playback causes.
    QSignalSpy listChanged(&player, &MediaPlayer::availableSubtitlesChanged);
    player.play(folder.filePath(QStringLiteral("clip.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);

    // This wait comes first because the size check after it is not repeated: with four files
    // listed, five entries must already be there.
    QTRY_COMPARE_WITH_TIMEOUT(fileNames(player), listed, 20000);
    // Each file once, beside the engine's entry for none: its own search
    // does not add them a second time.
    QCOMPARE(player.availableSubtitles().size(), listed.isEmpty() ? 0 : listed.size() + 1);
    QTRY_COMPARE_WITH_TIMEOUT(selectedFileName(player), selected, 20000);
    if (selected.isEmpty())
        QCOMPARE(player.subtitles(), -1);
    // The window hears of the list as it stands.
    QTRY_VERIFY(!listChanged.isEmpty());
}

void tst_MediaPlayerSubtitleFiles::plainFileShowsWithoutAction_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("textShown");

    QTest::newRow("plain name") << list({"clip.srt"}) << true;
    QTest::newRow("no file") << list({}) << false;
}

void tst_MediaPlayerSubtitleFiles::plainFileShowsWithoutAction()
{
    QFETCH(QStringList, files);
    QFETCH(bool, textShown);

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // The subtitle files are written separately, since makeFolder() would put the file name in as
    // text. The row of wide letters gives far more white pixels than the threshold asks for.
    QVERIFY(makeFolder(folder, m_clip, QStringLiteral("clip.mp4"), {}));
    for (const QString &name : files)
        QVERIFY(writeSubtitles(folder.filePath(name), QStringLiteral("WWWWWWWW WWWWWWWW")));

    MediaPlayer player;
    player.setMuted(true);
    player.play(folder.filePath(QStringLiteral("clip.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
    // The picture on show, in RGB.
    const auto shown = [&player] {
        // The local shared pointer keeps the frame alive during the conversion, even if the player
        // moves on to another one.
        const QSharedPointer<Korvo::VideoFrame> frame = MediaPlayerPrivate::get(&player)->currentFrame;
        QImage image;
        if (frame)
            frame->toImage(&image, frame->format().size);
        return image;
    };
    // A null image has no white pixels either, so without this wait the row with no file could
    // pass before a picture was shown.
    QTRY_VERIFY_WITH_TIMEOUT(!shown().isNull(), 20000);
    // The clip itself has no white at all.
    if (textShown)
        QTRY_VERIFY_WITH_TIMEOUT(whitePixels(shown()) > 100, 20000);
    else
        QCOMPARE(whitePixels(shown()), 0);
}

void tst_MediaPlayerSubtitleFiles::addedFileIsListedOnce()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(makeFolder(folder, m_clip, QStringLiteral("clip.mp4"), {QStringLiteral("clip.srt")}));
    // The base name differs from the video's, so the search beside the clip does not find this
    // file and it enters the list through addSubtitles() alone.
    const QString dropped = folder.filePath(QStringLiteral("dropped.en.srt"));
    QVERIFY(writeSubtitles(dropped, QStringLiteral("Dropped")));

    MediaPlayer player;
    player.setMuted(true);
    player.play(folder.filePath(QStringLiteral("clip.mp4")));
    QTRY_VERIFY_WITH_TIMEOUT(player.isPlaying(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(fileNames(player), QStringList{QStringLiteral("clip.srt")}, 20000);

    // Added as a drop adds it: selected.
    player.addSubtitles(QUrl::fromLocalFile(dropped).toString(), true);
    // The inner parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    QTRY_COMPARE_WITH_TIMEOUT(fileNames(player), (QStringList{QStringLiteral("clip.srt"), QStringLiteral("dropped.en.srt")}),
                              20000);
    // The selection must have settled before the next line uses subtitles() as an index, as -1 is
    // not a valid one.
    QTRY_COMPARE_WITH_TIMEOUT(selectedFileName(player), QStringLiteral("dropped.en.srt"), 20000);
    const QVariantMap entry = player.subtitleSources().at(player.subtitles()).toMap();
    QCOMPARE(entry.value(QStringLiteral("path")).toString(), QDir::toNativeSeparators(dropped));
    QCOMPARE(entry.value(QStringLiteral("language")).toString(), QStringLiteral("en"));

    // The file beside the video, chosen again, is selected, not added twice.
    const int tracks = player.availableSubtitles().size();
    // Connected after the first addition has settled, so a count of 0 speaks for the second call
    // alone.
    QSignalSpy listChanged(&player, &MediaPlayer::availableSubtitlesChanged);
    player.addSubtitles(QUrl::fromLocalFile(folder.filePath(QStringLiteral("clip.srt"))).toString(), true);
    QTRY_COMPARE(selectedFileName(player), QStringLiteral("clip.srt"));
    QCOMPARE(listChanged.count(), 0);
    QCOMPARE(player.availableSubtitles().size(), tracks);
}

void tst_MediaPlayerSubtitleFiles::subtitleTypes()
{
    MediaPlayer player;
    QCOMPARE(player.subtitleNameFilters(),
             (list({"*.srt", "*.ass", "*.ssa", "*.vtt", "*.sub"})));
    for (const QString &extension : SubtitleFinder::extensions()) {
        // The test creates none of these files, so the answer has to come from the name. Both
        // forms are covered: a URL with an encoded blank, and a plain path with the extension in
        // capitals.
        QVERIFY(player.isSubtitleFile(QStringLiteral("file:///tmp/a%20b.") + extension));
        QVERIFY(player.isSubtitleFile(QStringLiteral("/tmp/a b.") + extension.toUpper()));
    }
    QVERIFY(!player.isSubtitleFile(QStringLiteral("file:///tmp/clip.mp4")));
    // The name ends in the letters of a known extension but has no dot, so comparing endings alone
    // would wrongly accept it.
    QVERIFY(!player.isSubtitleFile(QStringLiteral("/tmp/srt")));
}

QTEST_MAIN(tst_MediaPlayerSubtitleFiles)
#include "tst_mediaplayersubtitlefiles.moc"
