#include "medialocation.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

namespace Korvo {

namespace {

const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("rtsp"),
                             QStringLiteral("rtmp"), QStringLiteral("mms"),   QStringLiteral("udp"),
                             QStringLiteral("ftp"),  QStringLiteral("smb")};

const QStringList playlistSuffixes = {QStringLiteral("m3u"),  QStringLiteral("m3u8"), QStringLiteral("pls"),
                                      QStringLiteral("xspf"), QStringLiteral("asx"),  QStringLiteral("wpl")};

// An M3U text is read this far at most: an HLS playlist of a whole day in
// one-second segments stays well below it.
const qint64 m3uTextLimit = 8 * 1024 * 1024;
// A master playlist names variant playlists, which name segments.
const int hlsDepthLimit = 4;

bool refuse(QString *reason, const QString &why)
{
    if (reason)
        *reason = why;
    return false;
}

QString systemFile()
{
    return QStringLiteral("a system file, not media");
}

// Reading one of these answers with the process's memory or environment,
// the machine's state, or the endless stream of a device.
bool isSystemPath(const QString &path)
{
#ifdef Q_OS_WIN
    // The device namespaces: "\\.\PhysicalDrive0", "\\?\GLOBALROOT\...".
    return path.startsWith(QLatin1String("//./")) || path.startsWith(QLatin1String("//?/"));
#else
    static const QLatin1String trees[] = {QLatin1String("/proc"), QLatin1String("/sys"), QLatin1String("/dev")};
    for (const QLatin1String &tree : trees) {
        if (path.startsWith(tree) && (path.size() == tree.size() || path.at(tree.size()) == QLatin1Char('/')))
            return true;
    }
    return false;
#endif
}

// The same pseudo-files mounted elsewhere (a container's /proc, a bind mount).
bool isOnPseudoFileSystem(const QString &path)
{
#ifdef Q_OS_LINUX
    struct statfs info;
    if (::statfs(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    switch (static_cast<unsigned long>(info.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
    case PSTOREFS_MAGIC:
        return true;
    default:
        return false;
    }
#else
    Q_UNUSED(path)
    return false;
#endif
}

// Opens a file that was a regular one a moment ago without ever waiting on
// a pipe that took its place since.
bool openRegular(QFile &file)
{
#ifdef Q_OS_UNIX
    const int descriptor = ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status;
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)
        || !file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return false;
    }
    return true;
#else
    return file.open(QIODevice::ReadOnly);
#endif
}

struct HlsCheck
{
    QSet<QString> checked;
};

bool isOpenable(const QString &path, QString *reason, MediaLocation::FolderRule folders, int depth, HlsCheck &check);

// One location an HLS playlist names: an address it streams from, or a file
// that must be one the player opens.
bool isOpenableReference(const QString &playlist, const QString &reference, QString *reason, int depth, HlsCheck &check)
{
    const QUrl url(reference);
    const bool path = !url.isValid() || MediaLocation::isPath(url);
    if (!path && !url.isLocalFile()) {
        const QString scheme = url.scheme().toLower();
        if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty())
            return true;
        return refuse(reason, QStringLiteral("it names %1, not a file or an address the player opens")
                                  .arg(MediaLocation::withoutCredentials(reference)));
    }
    // The engine reads a reference as a URL relative to the playlist's; it
    // may as well name the file by its plain path.
    QStringList candidates;
    const QUrl resolved = QUrl::fromLocalFile(playlist).resolved(path ? QUrl(reference) : url);
    if (resolved.isLocalFile())
        candidates.append(QDir::cleanPath(resolved.toLocalFile()));
    if (path) {
        const QString plain = QDir::cleanPath(
            QFileInfo(playlist).absoluteDir().absoluteFilePath(QDir::fromNativeSeparators(reference)));
        if (!candidates.contains(plain))
            candidates.append(plain);
    }
    bool found = false;
    QString firstReason;
    for (const QString &candidate : candidates) {
        if (check.checked.contains(candidate)) {
            found = true;
            continue;
        }
        QString why;
        if (isOpenable(candidate, &why, MediaLocation::RefuseFolders, depth, check)) {
            check.checked.insert(candidate);
            found = true;
            continue;
        }
        // Only what is there can be opened.
        const QFileInfo info(candidate);
        if (info.exists() || info.isSymLink() || isSystemPath(candidate))
            return refuse(reason, QStringLiteral("it names %1, %2").arg(QDir::toNativeSeparators(candidate), why));
        if (firstReason.isEmpty())
            firstReason = QStringLiteral("it names %1, %2").arg(QDir::toNativeSeparators(candidate), why);
    }
    return found || refuse(reason, firstReason);
}

// An HLS playlist is opened by the engine as one stream, with every file it
// names; a plain M3U file's entries are held against the rules one by one
// when it is read.
bool isOpenableM3u(const QString &playlist, const QString &canonical, QString *reason, int depth, HlsCheck &check)
{
    QFile file(canonical);
    // What cannot be read the engine cannot read either.
    if (!openRegular(file))
        return true;
    QByteArray text = file.read(64);
    int start = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (start < text.size() && QChar::isSpace(uchar(text.at(start))))
        ++start;
    if (text.mid(start, 7).toUpper() != "#EXTM3U")
        return true;
    text += file.read(m3uTextLimit + 1 - text.size());
    if (!text.toUpper().contains("#EXT-X-"))
        return true;
    if (text.size() > m3uTextLimit)
        return refuse(reason, QStringLiteral("an HLS playlist too long to check"));
    if (depth >= hlsDepthLimit)
        return refuse(reason, QStringLiteral("HLS playlists nested too deep"));

    const QRegularExpression uri(QStringLiteral("URI=\"([^\"]*)\""),
                                 QRegularExpression::CaseInsensitiveOption);
    const QList<QByteArray> lines = text.mid(start).split('\n');
    for (const QByteArray &bytes : lines) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.isEmpty())
            continue;
        if (!line.startsWith(QLatin1Char('#'))) {
            if (!isOpenableReference(playlist, line, reason, depth + 1, check))
                return false;
            continue;
        }
        // Keys, initialisation sections, renditions: named in the tags.
        QRegularExpressionMatchIterator found = uri.globalMatch(line);
        while (found.hasNext()) {
            const QString reference = found.next().captured(1).trimmed();
            if (!reference.isEmpty() && !isOpenableReference(playlist, reference, reason, depth + 1, check))
                return false;
        }
    }
    return true;
}

bool isOpenable(const QString &path, QString *reason, MediaLocation::FolderRule folders, int depth, HlsCheck &check)
{
    if (path.isEmpty())
        return refuse(reason, QStringLiteral("no such file"));
    const QString given = QDir::fromNativeSeparators(path);
    const QString absolute = QDir::cleanPath(QFileInfo(given).absoluteFilePath());
    if (isSystemPath(given) || isSystemPath(absolute))
        return refuse(reason, systemFile());
    // Every link followed: one into /proc is /proc.
    const QString canonical = QFileInfo(absolute).canonicalFilePath();
    if (canonical.isEmpty())
        return refuse(reason, QStringLiteral("no such file"));
    if (isSystemPath(canonical) || isOnPseudoFileSystem(canonical))
        return refuse(reason, systemFile());
    const QFileInfo target(canonical);
    if (target.isDir())
        return folders == MediaLocation::AcceptFolders || refuse(reason, QStringLiteral("a folder, not a file"));
    if (!target.isFile())
        return refuse(reason, QStringLiteral("not a regular file (a pipe, a socket or a device)"));
    return isOpenableM3u(absolute, canonical, reason, depth, check);
}

} // namespace

bool MediaLocation::isOpenableFile(const QString &path, QString *reason, FolderRule folders)
{
    HlsCheck check;
    return isOpenable(path, reason, folders, 0, check);
}

bool MediaLocation::isPath(const QUrl &url)
{
    if (url.scheme().isEmpty())
        return true;
#ifdef Q_OS_WIN
    if (url.scheme().size() == 1)
        return true;
#endif
    return false;
}

MediaLocation::Kind MediaLocation::kindOf(const QUrl &url)
{
    if (!url.isValid())
        return Invalid;
    if (url.isLocalFile() || isPath(url))
        return File;
    const QString scheme = url.scheme().toLower();
    if (!schemes.contains(scheme))
        return Invalid;
    // "udp://@:1234" listens on a port of this machine; every other kind
    // names the host it reaches.
    if (url.host().isEmpty() && !(scheme == QLatin1String("udp") && url.port() > 0))
        return Invalid;
    return Address;
}

QStringList MediaLocation::addressSchemes()
{
    return schemes;
}

QString MediaLocation::fromUserText(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    if (trimmed == QLatin1String("~") || trimmed.startsWith(QLatin1String("~/")))
        trimmed.replace(0, 1, QDir::homePath());

    const QUrl url(trimmed);
    if (isPath(url) || !url.isValid()) {
        // Only a whole path says where it is: a dialog has no folder that a
        // relative one could start from.
        if (!QDir::isAbsolutePath(trimmed))
            return QString();
        return QUrl::fromLocalFile(QDir::cleanPath(QDir::fromNativeSeparators(trimmed))).toString(QUrl::FullyEncoded);
    }
    if (url.isLocalFile())
        return QDir::isAbsolutePath(url.toLocalFile()) ? url.toString(QUrl::FullyEncoded) : QString();
    if (kindOf(url) != Address)
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

MediaLocation::Source MediaLocation::sourceFromText(const QString &text)
{
    Source source;
    const QUrl url(text);
    if (text.isEmpty() || !url.isValid())
        return source;
    QString path;
    if (url.isLocalFile()) {
        path = url.toLocalFile();
    } else if (isPath(url)) {
        path = text;
    } else if (kindOf(url) == Address) {
        source.type = Source::Address;
        source.location = url.toString();
        return source;
    } else {
        source.location = text;
        source.reason = QStringLiteral("not a file or an address the player opens");
        return source;
    }
    source.location = QDir::toNativeSeparators(path);
    if (!isOpenableFile(path, &source.reason))
        return source;
    source.type = isPlaylistFile(path) ? Source::Playlist : Source::File;
    return source;
}

QString MediaLocation::engineFileUrl(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(QDir::fromNativeSeparators(path)).absoluteFilePath())
        .toString(QUrl::FullyEncoded);
}

QUrl MediaLocation::withoutCredentials(const QUrl &url)
{
    if (url.isLocalFile() || url.userInfo().isEmpty())
        return url;
    QUrl stripped(url);
    stripped.setUserInfo(QString());
    return stripped;
}

QString MediaLocation::withoutCredentials(const QString &location)
{
    const QUrl url(location);
    if (!url.isValid() || isPath(url) || url.isLocalFile() || url.userInfo().isEmpty())
        return redacted(location);
    return withoutCredentials(url).toString();
}

QString MediaLocation::redacted(const QString &text)
{
    // A scheme, "//", and everything up to the last "@" before the host;
    // nothing when nothing comes before it ("udp://@:1234").
    static const QRegularExpression userInfo(
        QStringLiteral("([A-Za-z][A-Za-z0-9+.\\-]*://)[^\\s/?#'\"<>@]+(?:@[^\\s/?#'\"<>@]*)*@"));
    if (!text.contains(QLatin1Char('@')))
        return text;
    QString result = text;
    result.replace(userInfo, QStringLiteral("\\1"));
    return result;
}

bool MediaLocation::isPlaylistFile(const QString &path)
{
    const QFileInfo file(path);
    const QString suffix = file.suffix().toLower();
    if (!playlistSuffixes.contains(suffix))
        return false;
    // An HLS playlist, saved with the segments it names, is one stream; the
    // system's types tell it by what it holds.
    if (suffix.startsWith(QLatin1String("m3u")) && file.isFile()) {
        static const QString hls = QStringLiteral("application/vnd.apple.mpegurl");
        return QMimeDatabase().mimeTypeForFile(file).name() != hls;
    }
    return true;
}

QStringList MediaLocation::playlistNameFilters()
{
    QStringList filters;
    for (const QString &suffix : playlistSuffixes)
        filters.append(QStringLiteral("*.") + suffix);
    return filters;
}

} // namespace Korvo
