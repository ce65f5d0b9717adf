#include "subtitlefinder.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QLocale>
#include <QtCore/QMutex>

#include <algorithm>

namespace Korvo {

namespace {

QString suffixOf(const QString &fileName)
{
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

// What lies between the video's name and the extension: "id" of
// "clip.id.srt" for "clip", empty for "clip.srt"; null when the file does
// not belong to the video at all.
QString middleOf(const QString &subtitleName, const QString &videoBaseName)
{
    if (!subtitleName.startsWith(videoBaseName, Qt::CaseInsensitive))
        return QString();
    const QString rest = subtitleName.mid(videoBaseName.size());
    const int dot = rest.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString middle = rest.left(dot);
    return middle.isEmpty() ? QStringLiteral("") : middle;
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

bool SubtitleFinder::isSubtitleFile(const QString &path)
{
    return extensions().contains(suffixOf(QFileInfo(path).fileName()));
}

QString SubtitleFinder::normalizedLanguage(const QString &code)
{
    const QString text = code.trimmed();
    if (text.size() < 2 || text.size() > 3)
        return QString();
    for (const QChar c : text) {
        if (!c.isLetter() || c.unicode() > 0x7f)
            return QString();
    }
    const QLocale locale(text.toLower());
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return QString();
    return locale.name().section(QLatin1Char('_'), 0, 0);
}

QString SubtitleFinder::languageOf(const QString &subtitlePath, const QString &videoPath)
{
    const QFileInfo subtitles(subtitlePath);
    const QString middle = middleOf(subtitles.fileName(), QFileInfo(videoPath).completeBaseName());
    // A file of another name ("film.en.srt" added to "clip.mp4") names its
    // language last before the extension.
    if (middle.isNull()) {
        const QString name = subtitles.completeBaseName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        return dot < 0 ? QString() : normalizedLanguage(name.mid(dot + 1));
    }
    // Only "clip.<code>.srt" names a language; "clip-en.srt" or "clip 2.srt"
    // are just other files.
    if (middle.size() < 3 || !middle.startsWith(QLatin1Char('.')))
        return QString();
    return normalizedLanguage(middle.mid(1));
}

QVector<SubtitleFinder::Candidate> SubtitleFinder::find(const QString &videoPath, const QString &language)
{
    const QFileInfo video(videoPath);
    const QString baseName = video.completeBaseName();
    QVector<Candidate> found;
    if (baseName.isEmpty())
        return found;

    const QDir directory = video.dir();
    const QStringList entries = subtitleFilesIn(directory);
    const QString wanted = normalizedLanguage(language);

    struct Ranked
    {
        Candidate candidate;
        int group;
        int extension;
        QString name;
    };
    QVector<Ranked> ranked;
    for (const QString &name : entries) {
        const int extension = extensions().indexOf(suffixOf(name));
        // The pattern match above ignores case on some systems only.
        if (extension < 0)
            continue;
        const QString middle = middleOf(name, baseName);
        if (middle.isNull())
            continue;
        Candidate candidate{QDir::toNativeSeparators(directory.absoluteFilePath(name)), languageOf(name, videoPath)};
        int group = 2;
        if (!wanted.isEmpty() && candidate.language == wanted)
            group = 0;
        else if (middle.isEmpty())
            group = 1;
        ranked.append({candidate, group, extension, name});
    }
    std::stable_sort(ranked.begin(), ranked.end(), [](const Ranked &a, const Ranked &b) {
        if (a.group != b.group)
            return a.group < b.group;
        if (a.group < 2 && a.extension != b.extension)
            return a.extension < b.extension;
        return QString::compare(a.name, b.name, Qt::CaseInsensitive) < 0;
    });
    for (const Ranked &entry : ranked)
        found.append(entry.candidate);
    return found;
}

} // namespace Korvo
