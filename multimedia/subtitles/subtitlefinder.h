#ifndef KORVO_SUBTITLEFINDER_H
#define KORVO_SUBTITLEFINDER_H

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

namespace Korvo {

// Finds the subtitle files that belong to a video, best first. Beside
// "NAME.EXT" a subtitle file belongs to it when it is named "NAME.SUBEXT",
// or "NAME." followed by tags and ".SUBEXT" ("clip.en.srt",
// "clip.eng.sdh.srt"), without regard to case. A tag is a language
// ("en", "eng", "english", "pt-BR"; see LanguageCodes) or a kind of
// subtitles ("sdh", "hi", "cc", "forced", "default"); a kind is never read as
// a language ("hi" is hearing impaired, not Hindi). Any other name is
// another file's: "Episode 10.srt" is not "Episode 1.mp4"'s, nor is
// "clip.part2.srt" "clip.mp4"'s.
class SubtitleFinder
{
public:
    // What a subtitle file's name says of it.
    struct Tags
    {
        // The language code (LanguageCodes::fromTag), or empty.
        QString language;
        // The kinds, lower case, in the name's order, each once.
        QStringList kinds;

        bool operator==(const Tags &other) const { return language == other.language && kinds == other.kinds; }
    };

    struct Candidate
    {
        QString path;
        Tags tags;

        bool operator==(const Candidate &other) const { return path == other.path && tags == other.tags; }
    };

    // The one list of subtitle file types, lower case, without dots.
    static const QStringList &extensions();
    // The same as file dialog patterns: "*.srt", "*.ass", ...
    static QStringList nameFilters();
    // The kinds of subtitles a tag may name, lower case.
    static const QStringList &kinds();

    static bool isSubtitleFile(const QString &path);

    // Whether `subtitlePath` belongs to `videoPath` by its name; its tags in
    // `tags` when it does.
    static bool belongsTo(const QString &subtitlePath, const QString &videoPath, Tags *tags = nullptr);

    // What the name of `subtitlePath` says: the tags between the video's
    // name and the extension for a file of `videoPath`; for a file of
    // another name (one the user added), the tags that end its name
    // ("film.en.forced.srt").
    static Tags tagsOf(const QString &subtitlePath, const QString &videoPath);

    // The subtitles of `videoPath`: first those in `language` (a language
    // tag, e.g. the window's), then the one with the video's plain name,
    // then the rest by name. Within each, a file marked "default" comes
    // first and those for the hearing impaired and forced ones (which show
    // only what is not spoken in the film's language) last; of several
    // otherwise equal in the first two groups, the extension that comes
    // first in extensions() wins.
    static QVector<Candidate> find(const QString &videoPath, const QString &language);
};

} // namespace Korvo

#endif // KORVO_SUBTITLEFINDER_H
