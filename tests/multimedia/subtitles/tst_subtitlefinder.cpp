/*
 * Table-driven checks of how a tag becomes a language code, how the subtitle files beside a video
 * are picked and ranked, and which tags an added file gets. Expected results are flat strings, so
 * one comparison covers a whole ranked list and a failure shows name, language and kinds together.
 * The finder rows work on empty files in a temporary folder made anew for each row, so no state
 * passes between rows. The rows for added files work on paths alone.
 */
#include "subtitles/languagecodes.h"
#include "subtitles/subtitlefinder.h"
#include "testtext.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>

using Korvo::LanguageCodes;
using Korvo::SubtitleFinder;

using TestText::list;
using TestText::text;

namespace {

// WriteOnly creates the file or empties an existing one, and the QFile closes when it goes out of
// scope. The callers turn false into a test failure.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// "file|language|kind,kind": what the table below expects of a file.
QString describe(const QString &fileName, const SubtitleFinder::Tags &tags)
{
    // Both bars are written even when a part is empty: a file without tags reads "clip.srt||", one
    // with only a kind "clip.sdh.srt||sdh".
    return fileName + QLatin1Char('|') + tags.language + QLatin1Char('|') + tags.kinds.join(QLatin1Char(','));
}

} // namespace

// Which subtitle files belong to a video, what their names say and which
// comes first: the rules alone, on files without content.
class tst_SubtitleFinder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languageTags_data();
    void languageTags();
    void finder_data();
    void finder();
    void addedFileTags_data();
    void addedFileTags();
};

void tst_SubtitleFinder::languageTags_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("language");

    // The tag doubles as the row's name, so a failure shows the input directly; the last row, for
    // the empty tag, has an empty name.
    const auto row = [](const char *tag, const char *language) {
        QTest::newRow(tag) << text(tag) << text(language);
    };
    // ISO 639-1, 639-2/T and 639-2/B codes, in any case.
    row("en", "en");
    row("eng", "en");
    row("ENG", "en");
    row("ind", "id");
    row("fre", "fr");
    row("fra", "fr");
    row("ger", "de");
    row("deu", "de");
    row("chi", "zh");
    // The finder reads "hi" as a kind, so this three-letter code is how a file name can say Hindi.
    row("hin", "hi");
    // A language without a two-letter code keeps its three letters.
    row("ace", "ace");
    // English names, with the table's other spellings.
    row("english", "en");
    row("Indonesian", "id");
    // ISO 639 lists this language as "Spanish; Castilian", so comparing with the whole entry would
    // miss it.
    row("castilian", "es");
    // "Greek" is today's Greek, not "Greek, Ancient (to 1453)".
    row("greek", "el");
    // A code before a name: "ga" is Irish, though a language named Ga exists.
    row("ga", "ga");
    // The languages' own names, with and without their accents.
    row("indonesia", "id");
    row("français", "fr");
    row("francais", "fr");
    row("Deutsch", "de");
    row("español", "es");
    // Regions and scripts.
    row("pt-BR", "pt-BR");
    // Separator and case are normalised: a hyphen, the language in lower case, the region in upper
    // case.
    row("pt_br", "pt-BR");
    // The language half is shortened just as it is alone, so "por-BR" and "pt-BR" end as equal
    // strings.
    row("por-BR", "pt-BR");
    row("es-419", "es-419");
    // A four-letter script gets one capital, unlike a two-letter region, which gets two.
    row("zh-hans", "zh-Hans");
    // No language.
    row("sdh", "");
    // "sdh", "cc" and "forced" are kinds to the finder and must not come back as languages;
    // "part2" and "2019" are ordinary parts of a file name.
    row("cc", "");
    row("forced", "");
    row("part2", "");
    row("2019", "");
    // These are valid ISO 639-2 entries, but for undetermined, multiple and no language, and for
    // the range reserved for local use. None names a language a window could ask for.
    row("und", "");
    row("mul", "");
    row("zxx", "");
    row("qaa-qtz", "");
    // A valid region does not rescue an unknown language, and below, a hyphen with nothing after
    // it spoils a known one: "en-" is not cut back to "en".
    row("xx-BR", "");
    row("en-", "");
    row("e", "");
    row("", "");
}

void tst_SubtitleFinder::languageTags()
{
    QFETCH(QString, tag);
    QFETCH(QString, language);
    // A null QString equals an empty one here, so the rows without a language leave open which of
    // the two is returned.
    QCOMPARE(LanguageCodes::fromTag(tag), language);
}

void tst_SubtitleFinder::finder_data()
{
    QTest::addColumn<QString>("video");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("windowLanguage");
    // Best first: the first is the one shown.
    QTest::addColumn<QStringList>("found");

    // Each call of row() below adds two rows, one per window language. The expected order is the
    // same for both, except in the last call, whose files are in exactly these two languages.
    for (const char *window : {"en", "id"}) {
        const auto row = [window](const char *name, const char *video, const QStringList &files,
                                  const QStringList &found) {
            // addRow() takes a printf-style format; the window's language in the name keeps the
            // two rounds apart.
            QTest::addRow("%s, %s window", name, window) << text(video) << files << text(window) << found;
        };
        // "Episode 10" begins with "Episode 1", so a bare prefix test would accept it. After the
        // video's base name there has to be a dot, which also rules out " extra" and "-en".
        row("another episode", "Episode 1.mp4", list({"Episode 10.srt", "Episode 1 extra.srt", "Episode 1-en.srt"}),
            {});
        row("another episode and its own", "Episode 1.mp4", list({"Episode 10.srt", "Episode 1.eng.srt"}),
            list({"Episode 1.eng.srt|en|"}));
        // In plain character order "clip.hi.srt" would come first, as a dot precedes "n". It comes
        // second because its kind ranks behind full subtitles.
        row("hi is hearing impaired, not Hindi", "clip.mp4", list({"clip.hi.srt", "clip.hin.srt"}),
            list({"clip.hin.srt|hi|", "clip.hi.srt||hi"}));
        row("sdh is no language", "clip.mp4", list({"clip.sdh.srt", "clip.cc.srt"}),
            list({"clip.cc.srt||cc", "clip.sdh.srt||sdh"}));
        row("region", "clip.mp4", list({"clip.pt-BR.srt"}), list({"clip.pt-BR.srt|pt-BR|"}));
        // Kinds are reported in lower case, while the file name keeps its spelling.
        row("kinds in any case", "clip.mp4", list({"clip.FORCED.srt", "clip.es.Default.srt"}),
            list({"clip.es.Default.srt|es|default", "clip.FORCED.srt||forced"}));
        // One unknown part rejects the whole file, even next to a good one: "clip.en.part2.srt" is
        // not offered as English.
        row("a tag that is neither", "clip.mp4", list({"clip.part2.srt", "clip.en.part2.srt", "clip.2.srt"}), {});
        // Two dots in a row leave an empty part, which is neither language nor kind. In
        // "clip.en.srt.srt" only the last "srt" is the extension, and the other is left as an
        // unknown tag.
        row("an empty tag", "clip.mp4", list({"clip..srt", "clip.en..srt", "clip.en.srt.srt"}), {});
        row("other files left alone", "clip.mp4",
            list({"other.srt", "clip.txt", "clip.srt.bak", "clip.mp4.idx", "clip 2.srt", "clip_en.srt"}), {});
        // window is a plain char pointer; comparing it with a QByteArray compares the text, where
        // two pointers would compare addresses.
        row("names of the language", "clip.mp4", list({"clip.indonesia.srt", "clip.english.srt"}),
            window == QByteArrayLiteral("en") ? list({"clip.english.srt|en|", "clip.indonesia.srt|id|"})
                                              : list({"clip.indonesia.srt|id|", "clip.english.srt|en|"}));
    }

    // Window language first, then the plain name, then the rest by name.
    const QStringList several = list({"clip.srt", "clip.en.srt", "clip.id.ass", "clip.vtt", "clip.fre.srt"});
    QTest::newRow("several, English window")
        << text("clip.mp4") << several << text("en")
        << list({"clip.en.srt|en|", "clip.srt||", "clip.vtt||", "clip.fre.srt|fr|", "clip.id.ass|id|"});
    QTest::newRow("several, Indonesian window")
        << text("clip.mp4") << several << text("id")
        << list({"clip.id.ass|id|", "clip.srt||", "clip.vtt||", "clip.en.srt|en|", "clip.fre.srt|fr|"});
    // With no window language the first rank stays empty, so the plain names lead.
    QTest::newRow("several, no window language")
        << text("clip.mp4") << several << text("")
        << list({"clip.srt||", "clip.vtt||", "clip.en.srt|en|", "clip.fre.srt|fr|", "clip.id.ass|id|"});
    // The rest is ordered by file name, not by code: eng, fre, ger, although "de" would precede
    // "en" and "fr".
    QTest::newRow("three-letter codes")
        << text("clip.mp4") << list({"clip.ger.srt", "clip.ind.srt", "clip.eng.srt", "clip.fre.srt"}) << text("id")
        << list({"clip.ind.srt|id|", "clip.eng.srt|en|", "clip.fre.srt|fr|", "clip.ger.srt|de|"});
    // Only the language part is held against the window's, so "en-GB" serves an "en" window and
    // beats the plain name.
    QTest::newRow("a region of the window's language")
        << text("clip.mp4") << list({"clip.srt", "clip.en-GB.srt"}) << text("en")
        << list({"clip.en-GB.srt|en-GB|", "clip.srt||"});
    // Full subtitles before those for the hearing impaired and forced ones,
    // a file marked default before all.
    QTest::newRow("kinds of the window's language")
        << text("Episode 1.mkv")
        << list({"Episode 1.en.forced.srt", "Episode 1.en.sdh.srt", "Episode 1.en.srt", "Episode 1.srt"})
        << text("en")
        << list({"Episode 1.en.srt|en|", "Episode 1.en.sdh.srt|en|sdh", "Episode 1.en.forced.srt|en|forced",
                 "Episode 1.srt||"});
    // The order among kinds holds outside the window's language too; by name alone the forced file
    // would come first.
    QTest::newRow("kinds of another language")
        << text("Episode 1.mkv") << list({"Episode 1.en.forced.srt", "Episode 1.en.sdh.srt", "Episode 1.en.srt"})
        << text("id")
        << list({"Episode 1.en.srt|en|", "Episode 1.en.sdh.srt|en|sdh", "Episode 1.en.forced.srt|en|forced"});
    QTest::newRow("marked default")
        << text("clip.mp4") << list({"clip.id.srt", "clip.id.default.srt"}) << text("id")
        << list({"clip.id.default.srt|id|default", "clip.id.srt|id|"});
    QTest::newRow("two in the language: by type")
        << text("clip.mp4") << list({"clip.id.vtt", "clip.id.srt", "clip.srt"}) << text("id")
        << list({"clip.id.srt|id|", "clip.id.vtt|id|", "clip.srt||"});
    // Base name, tag and extension are each matched regardless of case.
    QTest::newRow("mixed case") << text("Clip.MP4") << list({"clip.ENG.SRT", "CLIP.Srt", "cLiP.Id.Ass"})
                                << text("id")
                                << list({"cLiP.Id.Ass|id|", "CLIP.Srt||", "clip.ENG.SRT|en|"});
    // Only the last extension comes off the video's name, leaving "my.home.video"; "my.home.srt"
    // falls short of that.
    QTest::newRow("dots in the video's name")
        << text("my.home.video.mkv") << list({"my.home.video.srt", "my.home.video.id.srt", "my.home.srt"})
        << text("id") << list({"my.home.video.id.srt|id|", "my.home.video.srt||"});
    // The base name is "clip.en", so "clip.en.srt" is the plain file and gets no language, and
    // "clip.srt" does not belong at all.
    QTest::newRow("a video named like a tag")
        << text("clip.en.mp4") << list({"clip.en.srt", "clip.srt", "clip.en.id.srt"}) << text("id")
        << list({"clip.en.id.srt|id|", "clip.en.srt||"});
}

void tst_SubtitleFinder::finder()
{
    QFETCH(QString, video);
    QFETCH(QStringList, files);
    QFETCH(QString, windowLanguage);
    QFETCH(QStringList, found);

    // find() reports what lies in the video's folder, so a file left over from another row would
    // show up in the list.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(touch(folder.filePath(video)));
    for (const QString &name : qAsConst(files))
        QVERIFY(touch(folder.filePath(name)));

    QStringList described;
    for (const SubtitleFinder::Candidate &candidate : SubtitleFinder::find(folder.filePath(video), windowLanguage)) {
        const QFileInfo file(candidate.path);
        // Checked separately because describe() carries only the file name.
        QCOMPARE(file.absolutePath(), QFileInfo(folder.filePath(video)).absolutePath());
        described.append(describe(file.fileName(), candidate.tags));
        // The same rules answer for one file alone.
        SubtitleFinder::Tags tags;
        QVERIFY(SubtitleFinder::belongsTo(candidate.path, folder.filePath(video), &tags));
        QCOMPARE(tags, candidate.tags);
    }
    QCOMPARE(described, found);
    // The names that must be left out are asked for one by one as well, so find() and belongsTo()
    // cannot drift apart.
    for (const QString &name : qAsConst(files)) {
        // The bar belongs to the prefix: without it, a name that merely begins a listed name would
        // count as listed.
        const bool listed = std::any_of(found.cbegin(), found.cend(), [&name](const QString &entry) {
            return entry.startsWith(name + QLatin1Char('|'));
        });
        QCOMPARE(SubtitleFinder::belongsTo(folder.filePath(name), folder.filePath(video)), listed);
    }
}

void tst_SubtitleFinder::addedFileTags_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("described");

    // A file the user adds may have any name: its last parts tell.
    QTest::newRow("language") << text("film.en.srt") << text("film.en.srt|en|");
    // Seen from the end, "SDH" is a kind, "eng" a language and "2019" neither. The unknown part
    // only ends the tags here, while find() would reject a file over it.
    QTest::newRow("language and kind") << text("Film.2019.eng.SDH.srt") << text("Film.2019.eng.SDH.srt|en|sdh");
    QTest::newRow("kind alone") << text("film.forced.srt") << text("film.forced.srt||forced");
    QTest::newRow("no tags") << text("film.srt") << text("film.srt||");
    QTest::newRow("a tag that is neither") << text("film.part2.srt") << text("film.part2.srt||");
    QTest::newRow("tags only before a name") << text("en.film.srt") << text("en.film.srt||");
    // A single part is the file's name, so "english" is not read as a language.
    QTest::newRow("a name that is a tag") << text("english.srt") << text("english.srt||");
    // A file named after the video: its tags, as the finder reads them.
    QTest::newRow("the video's") << text("clip.hi.srt") << text("clip.hi.srt||hi");
}

void tst_SubtitleFinder::addedFileTags()
{
    QFETCH(QString, file);
    QFETCH(QString, described);
    // The test creates neither folder nor files, so the tags have to come from the names. The
    // video is "clip.mp4", which makes the last row the only one named after it.
    const QString folder = QStringLiteral("/media/films/");
    QCOMPARE(describe(file, SubtitleFinder::tagsOf(folder + file, folder + QStringLiteral("clip.mp4"))), described);
}

QTEST_GUILESS_MAIN(tst_SubtitleFinder)
#include "tst_subtitlefinder.moc"
