#ifndef KORVO_SUBTITLEFINDER_H
#define KORVO_SUBTITLEFINDER_H

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVector>

namespace Korvo {

// Finds the subtitle files that belong to a video: those lying beside it
// whose names start with the video's own name ("clip.srt", "clip.id.ass",
// "clip.en.vtt" beside "clip.mp4"), best first.
class SubtitleFinder
{
public:
    struct Candidate
    {
        QString path;
        // ISO 639-1 code named between the video's name and the extension
        // ("clip.id.srt"), or empty.
        QString language;

        bool operator==(const Candidate &other) const
        {
            return path == other.path && language == other.language;
        }
    };

    // The one list of subtitle file types, lower case, without dots.
    static const QStringList &extensions();
    // The same as file dialog patterns: "*.srt", "*.ass", ...
    static QStringList nameFilters();

    static bool isSubtitleFile(const QString &path);

    // The language a subtitle file names for the video `videoPath`
    // ("clip.id.srt" for "clip.mp4"; "film.en.srt", of another name, by
    // its last part), or empty.
    static QString languageOf(const QString &subtitlePath, const QString &videoPath);

    // The subtitles of `videoPath`: first those in `language` (an ISO 639
    // code, e.g. the window's), then the one with the video's plain name,
    // then the rest by name. Of several equal candidates the extension that
    // comes first in extensions() wins.
    static QVector<Candidate> find(const QString &videoPath, const QString &language);

    // Two- or three-letter codes and names as ISO 639-1 ("ind" -> "id").
    static QString normalizedLanguage(const QString &code);
};

} // namespace Korvo

#endif // KORVO_SUBTITLEFINDER_H
