#include "subtitlefinder.h"

#include "languagecodes.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMutex>

#include <algorithm>

namespace Korvo {

namespace {

QString suffixOf(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

// Reads one tag of a subtitle file's name into `tags`; false when it is
// neither a kind nor a language.
bool readTag(const QString &tag, SubtitleFinder::Tags *tags)
{
    const QString lower = tag.toLower();
    if (SubtitleFinder::kinds().contains(lower)) {
        if (!tags->kinds.contains(lower))
            tags->kinds.append(lower);
        return true;
    }
    const QString language = LanguageCodes::fromTag(tag);
    if (language.isEmpty())
        return false;
    // "clip.en.eng.srt" is English; a second language says nothing more.
    if (tags->language.isEmpty())
        tags->language = language;
    return true;
}

// Files for the hearing impaired and forced ones are chosen after full
// subtitles of the same language, a file marked default before them.
int kindRank(const QStringList &kinds)
{
    if (kinds.contains(QLatin1String("forced")))
        return 3;
    for (const char *kind : {"sdh", "hi", "cc"}) {
        if (kinds.contains(QLatin1String(kind)))
            return 2;
    }
    return kinds.contains(QLatin1String("default")) ? 0 : 1;
}

// The subtitle files of a folder, by name. A thousand files dropped from one
// folder would otherwise read that folder a thousand times while they join
// the playlist: the listing is kept while the folder's modification time
// stays the same (adding, removing or renaming a file changes it).
QStringList subtitleFilesIn(const QDir &directory)
{
    struct Listing
    {
        QDateTime modified;
        QStringList names;
    };
    static QMutex mutex;
    static QHash<QString, Listing> listings;

    const QString path = directory.absolutePath();
    const QDateTime modified = QFileInfo(path).lastModified();
    QMutexLocker locker(&mutex);
    const auto cached = listings.constFind(path);
    if (cached != listings.constEnd() && modified.isValid() && cached->modified == modified)
        return cached->names;

    const QStringList names = directory.entryList(SubtitleFinder::nameFilters(),
                                                  QDir::Files | QDir::Readable | QDir::Hidden, QDir::Name);
    if (listings.size() >= 64)
        listings.clear();
    listings.insert(path, {modified, names});
    return names;
}

} // namespace

const QStringList &SubtitleFinder::extensions()
{
    static const QStringList list{QStringLiteral("srt"), QStringLiteral("ass"), QStringLiteral("ssa"),
                                  QStringLiteral("vtt"), QStringLiteral("sub")};
    return list;
}

QStringList SubtitleFinder::nameFilters()
{
    QStringList filters;
    for (const QString &extension : extensions())
        filters.append(QStringLiteral("*.") + extension);
    return filters;
}

const QStringList &SubtitleFinder::kinds()
{
    // Subtitles for the deaf and hard of hearing, for the hearing impaired,
    // closed captions; forced (only what is not spoken in the film's
    // language); the file meant to be shown.
    static const QStringList list{QStringLiteral("sdh"), QStringLiteral("hi"), QStringLiteral("cc"),
                                  QStringLiteral("forced"), QStringLiteral("default")};
    return list;
}

bool SubtitleFinder::isSubtitleFile(const QString &path)
{
    return extensions().contains(suffixOf(QFileInfo(path).fileName()));
}

bool SubtitleFinder::belongsTo(const QString &subtitlePath, const QString &videoPath, Tags *tags)
{
    const QString name = QFileInfo(subtitlePath).fileName();
    const QString stem = QFileInfo(videoPath).completeBaseName();
    const QString suffix = suffixOf(name);
    if (stem.isEmpty() || !extensions().contains(suffix))
        return false;
    if (!name.startsWith(stem + QLatin1Char('.'), Qt::CaseInsensitive))
        return false;

    // The dot before the extension: right after the video's name for
    // "clip.srt", after the tags for "clip.en.sdh.srt".
    const int extensionDot = name.size() - suffix.size() - 1;
    Tags found;
    if (extensionDot > stem.size()) {
        const QString middle = name.mid(stem.size() + 1, extensionDot - stem.size() - 1);
        const QStringList parts = middle.split(QLatin1Char('.'));
        for (const QString &part : parts) {
            if (part.isEmpty() || !readTag(part, &found))
                return false;
        }
    }
    if (tags)
        *tags = found;
    return true;
}

SubtitleFinder::Tags SubtitleFinder::tagsOf(const QString &subtitlePath, const QString &videoPath)
{
    Tags tags;
    if (belongsTo(subtitlePath, videoPath, &tags))
        return tags;

    // A file of another name: the tags at the end of its name, before the
    // extension, leaving its first part as the name.
    const QStringList parts = QFileInfo(subtitlePath).completeBaseName().split(QLatin1Char('.'));
    int first = parts.size();
    Tags probe;
    while (first > 1 && readTag(parts.at(first - 1), &probe))
        --first;
    for (int index = first; index < parts.size(); ++index)
        readTag(parts.at(index), &tags);
    return tags;
}

QVector<SubtitleFinder::Candidate> SubtitleFinder::find(const QString &videoPath, const QString &language)
{
    const QFileInfo video(videoPath);
    QVector<Candidate> found;
    if (video.completeBaseName().isEmpty())
        return found;

    const QDir directory = video.dir();
    const QStringList entries = subtitleFilesIn(directory);

    struct Ranked
    {
        Candidate candidate;
        int group;
        int kind;
        int extension;
        QString name;
    };
    QVector<Ranked> ranked;
    // The language table is read only once a file names a language: most
    // videos have none or a plain one, and start no slower for it.
    QString wanted;
    bool wantedKnown = false;
    for (const QString &name : entries) {
        Tags tags;
        // The listing's pattern match ignores case on some systems only:
        // the extension is checked here again.
        if (!belongsTo(name, videoPath, &tags))
            continue;
        if (!tags.language.isEmpty() && !wantedKnown) {
            wanted = LanguageCodes::baseLanguage(LanguageCodes::fromTag(language));
            wantedKnown = true;
        }
        int group = 2;
        if (!wanted.isEmpty() && LanguageCodes::baseLanguage(tags.language) == wanted)
            group = 0;
        else if (tags.language.isEmpty() && tags.kinds.isEmpty())
            group = 1;
        const int kind = kindRank(tags.kinds);
        const int extension = int(extensions().indexOf(suffixOf(name)));
        ranked.append({{QDir::toNativeSeparators(directory.absoluteFilePath(name)), tags}, group, kind, extension, name});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.kind != b.kind)
            return a.kind < b.kind;
        if (a.group < 2 && a.extension != b.extension)
            return a.extension < b.extension;
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    for (const Ranked &entry : qAsConst(ranked))
        found.append(entry.candidate);
    return found;
}

} // namespace Korvo
