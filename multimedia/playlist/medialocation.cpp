#include "medialocation.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QRegularExpression>

namespace Korvo {

namespace {

const QStringList schemes = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("rtsp"),
                             QStringLiteral("rtmp"), QStringLiteral("mms"),   QStringLiteral("udp"),
                             QStringLiteral("ftp"),  QStringLiteral("smb")};

const QStringList playlistSuffixes = {QStringLiteral("m3u"),  QStringLiteral("m3u8"), QStringLiteral("pls"),
                                      QStringLiteral("xspf"), QStringLiteral("asx"),  QStringLiteral("wpl")};

} // namespace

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

bool MediaLocation::isOpenableFile(const QString &path, QString *reason)
{
    const QFileInfo info(path);
    const QString target = info.canonicalFilePath();
    if (target.isEmpty() || !info.isFile()) {
        if (reason)
            *reason = QStringLiteral("no such file");
        return false;
    }
    for (const char *system : {"/proc/", "/sys/", "/dev/"}) {
        if (target.startsWith(QLatin1String(system))) {
            if (reason)
                *reason = QStringLiteral("not a file");
            return false;
        }
    }
    return true;
}

} // namespace Korvo
