#include "playlistwriter.h"

#include "medialocation.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>

#include <cerrno>

namespace Korvo {

namespace {

// One line: a title or a name that holds a line break would end its line
// early and turn the rest into a location.
QString oneLine(const QString &text)
{
    QString line = text;
    for (QChar &character : line) {
        if (character == QLatin1Char('\r') || character == QLatin1Char('\n'))
            character = QLatin1Char(' ');
    }
    return line;
}

// Readers take "Artist - Title" or "Artist,Title" apart; after a leading
// comma a title with neither is read whole, and one with " - " comes back
// as an artist that starts with a comma, which PlaylistReader joins again.
QString titleText(const QString &title)
{
    if (title.contains(QLatin1Char(',')) || title.contains(QLatin1String(" - ")))
        return QLatin1Char(',') + title;
    return title;
}

QString locationLine(const QString &location, const QDir &folder)
{
    const QUrl url(location);
    if (!MediaLocation::isPath(url) && !url.isLocalFile())
        return location;
    const QString path = QDir::cleanPath(
        QDir::fromNativeSeparators(url.isLocalFile() ? url.toLocalFile() : location));
    // A name the format cannot hold on one line, or one that readers take
    // for an address (the engine's ends a path at "#" or "?"), goes out as a
    // file URL, which escapes it.
    static const QString unsafe = QStringLiteral("\r\n#?");
    for (const QChar character : unsafe) {
        if (path.contains(character))
            return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    }
    const QString relative = folder.relativeFilePath(path);
    // Readers trim a line.
    if (path.endsWith(QLatin1Char(' ')) || relative.startsWith(QLatin1Char(' ')))
        return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    if (QDir::isAbsolutePath(relative) || relative == QLatin1String("..")
        || relative.startsWith(QLatin1String("../")))
        return QDir::toNativeSeparators(path);
    return relative;
}

} // namespace

QByteArray PlaylistWriter::text(const QVector<Entry> &entries, const QString &fileName)
{
    const QDir folder = QFileInfo(fileName).absoluteDir();
    QString text = QStringLiteral("#EXTM3U\n");
    for (const Entry &entry : entries) {
        const qint64 seconds = entry.duration >= 0 ? (entry.duration + 500) / 1000 : -1;
        text += QStringLiteral("#EXTINF:%1,%2\n").arg(seconds).arg(titleText(oneLine(entry.title)));
        text += locationLine(entry.location, folder) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

// Why a playlist could not be written, in a few words the window translates
// (context "PlaylistWriter"): the system's own texts are in its language,
// not the window's.
QString PlaylistWriter::failureReason(const QString &fileName, int error)
{
    const QFileInfo folder(QFileInfo(fileName).absolutePath());
    if (!folder.isDir())
        return QStringLiteral(QT_TRANSLATE_NOOP("PlaylistWriter", "the folder does not exist"));
    if (QFileInfo(fileName).isDir())
        return QStringLiteral(QT_TRANSLATE_NOOP("PlaylistWriter", "a folder has that name"));
    switch (error) {
    case ENOSPC:
    case EFBIG:
        return QStringLiteral(QT_TRANSLATE_NOOP("PlaylistWriter", "there is no room for it"));
    case EROFS:
        return QStringLiteral(QT_TRANSLATE_NOOP("PlaylistWriter", "the drive is read-only"));
    case EACCES:
    case EPERM:
        return QStringLiteral(QT_TRANSLATE_NOOP("PlaylistWriter", "writing there is not allowed"));
    default:
        break;
    }
    if (!folder.isWritable())
        return QStringLiteral(QT_TRANSLATE_NOOP("PlaylistWriter", "writing there is not allowed"));
    return QStringLiteral(QT_TRANSLATE_NOOP("PlaylistWriter", "the file could not be written"));
}

bool PlaylistWriter::write(const QString &fileName, const QVector<Entry> &entries, QString *error)
{
    QSaveFile file(fileName);
    const QByteArray content = text(entries, fileName);
    // The flush is asked for: commit() alone replaces the file even when
    // the buffered text could not all be written (a full disk).
    errno = 0;
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size()) {
        if (!file.flush()) {
            if (error)
                *error = failureReason(fileName, errno);
            return false;
        }
        if (file.commit())
            return true;
    }
    if (error)
        *error = failureReason(fileName, errno);
    return false;
}

} // namespace Korvo
