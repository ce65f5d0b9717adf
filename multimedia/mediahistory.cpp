/*
 * Keeps two lists in memory, the recent files with the newest first and the resume positions with
 * the oldest first, and mirrors each as a compact JSON string in the INI settings file. Sources
 * pass through pathOf() first, so both lists are keyed by clean absolute path and anything that
 * names no local file is ignored. setFileName() replaces both lists with what the file holds;
 * after that a change edits the list in memory and writes that one list back at once. Without a
 * file name the lists still work, but nothing is stored.
 */
#include "mediahistory.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QSettings>
#include <QtCore/QUrl>

namespace Korvo {

namespace {

const QString group = QStringLiteral("Player");
const QString recentFilesKey = QStringLiteral("recentFiles");
const QString positionsKey = QStringLiteral("resumePositions");

// The stored JSON array under `key`; empty when missing or unreadable.
QJsonArray storedArray(QSettings &settings, const QString &key)
{
    // A missing key gives an invalid QVariant, which fails the type check below just as a wrong
    // type does. QSettings also returns an unquoted INI value with commas as a string list, so
    // such a value counts as empty too.
    const QVariant value = settings.value(key);
    if (value.userType() != QMetaType::QString)
        return QJsonArray();
    const QJsonDocument document = QJsonDocument::fromJson(value.toString().toUtf8());
    return document.isArray() ? document.array() : QJsonArray();
}

} // namespace

MediaHistory::MediaHistory(QObject *parent)
    : QObject(parent)
{
}

MediaHistory::~MediaHistory() = default;

QString MediaHistory::fileName() const
{
    return m_fileName;
}

void MediaHistory::setFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    // Loaded before the signals go out, so that their handlers already see the new file's list.
    load();
    Q_EMIT fileNameChanged();
    Q_EMIT recentFilesChanged();
}

QStringList MediaHistory::recentFiles() const
{
    return m_recentFiles;
}

void MediaHistory::addRecentFile(const QString &source)
{
    const QString path = pathOf(source);
    if (path.isEmpty() || (!m_recentFiles.isEmpty() && m_recentFiles.constFirst() == path))
        return;
    // Removing before prepending keeps each path once: with A, B, C stored, adding C gives C, A,
    // B.
    m_recentFiles.removeAll(path);
    m_recentFiles.prepend(path);
    while (m_recentFiles.size() > maximumRecentFiles)
        m_recentFiles.removeLast();
    saveRecentFiles();
    Q_EMIT recentFilesChanged();
}

void MediaHistory::clearRecentFiles()
{
    if (m_recentFiles.isEmpty())
        return;
    m_recentFiles.clear();
    saveRecentFiles();
    Q_EMIT recentFilesChanged();
}

bool MediaHistory::exists(const QString &path) const
{
    return QFileInfo(path).isFile();
}

qint64 MediaHistory::resumePosition(const QString &source) const
{
    const int index = indexOfPosition(pathOf(source));
    return index < 0 ? 0 : m_positions.at(index).second;
}

bool MediaHistory::leave(const QString &source, qint64 position, qint64 duration)
{
    const QString path = pathOf(source);
    if (path.isEmpty())
        return false;
    if (!isWorthResuming(position, duration)) {
        // Drops an earlier position as well, so that a file left near its end starts from the
        // beginning next time.
        forgetPosition(path);
        return false;
    }
    // The entry moves to the end even if it was known, because the trimming below takes the oldest
    // from the front.
    const int index = indexOfPosition(path);
    if (index >= 0)
        m_positions.remove(index);
    m_positions.append(qMakePair(path, position));
    while (m_positions.size() > maximumPositions)
        m_positions.removeFirst();
    savePositions();
    return true;
}

void MediaHistory::forgetPosition(const QString &source)
{
    const int index = indexOfPosition(pathOf(source));
    if (index < 0)
        return;
    m_positions.remove(index);
    savePositions();
}

bool MediaHistory::isWorthResuming(qint64 position, qint64 duration)
{
    // The duration must exceed its limit, while a position exactly on either of its bounds still
    // counts.
    return duration > minimumDuration && position >= minimumPosition && position <= duration * maximumPart;
}

QString MediaHistory::pathOf(const QString &source)
{
    if (source.isEmpty())
        return QString();
    const QUrl url(source);
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (QDir::isAbsolutePath(source) && (url.scheme().isEmpty() || url.scheme().size() == 1))
        path = source;  // "C:/..." reads as a URL with a one-letter scheme
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    return QDir::cleanPath(path);
}

void MediaHistory::load()
{
    m_recentFiles.clear();
    m_positions.clear();
    if (m_fileName.isEmpty())
        return;
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.beginGroup(group);

    bool gone = false;
    for (const QJsonValue &value : storedArray(settings, recentFilesKey)) {
        // An entry that is not a string becomes an empty path and is skipped.
        const QString path = pathOf(value.toString());
        if (path.isEmpty() || m_recentFiles.contains(path))
            continue;
        // A file that has gone since the last run is left out for good.
        if (!exists(path)) {
            gone = true;
            continue;
        }
        if (m_recentFiles.size() < maximumRecentFiles)
            m_recentFiles.append(path);
    }

    for (const QJsonValue &value : storedArray(settings, positionsKey)) {
        const QJsonArray entry = value.toArray();
        if (entry.size() != 2 || !entry.at(0).isString() || !entry.at(1).isDouble())
            continue;
        const QString path = pathOf(entry.at(0).toString());
        const double position = entry.at(1).toDouble();
        // The upper bound is tested before the conversion to qint64, which is undefined for a
        // double out of range. The last test refuses fractions: 61500.5 converts to 61500 and no
        // longer matches.
        if (path.isEmpty() || position < minimumPosition || position > 1e12 || position != qint64(position))
            continue;
        // The later of two entries for a path wins and takes the later place, which keeps the list
        // ordered from oldest to newest.
        const int index = indexOfPosition(path);
        if (index >= 0)
            m_positions.remove(index);
        m_positions.append(qMakePair(path, qint64(position)));
    }
    while (m_positions.size() > maximumPositions)
        m_positions.removeFirst();

    settings.endGroup();
    if (gone)
        saveRecentFiles();
}

void MediaHistory::saveRecentFiles() const
{
    save(recentFilesKey,
         QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(m_recentFiles)).toJson(QJsonDocument::Compact)));
}

void MediaHistory::savePositions() const
{
    QJsonArray entries;
    for (const auto &entry : m_positions)
        entries.append(QJsonArray{entry.first, double(entry.second)});
    save(positionsKey, QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Compact)));
}

void MediaHistory::save(const QString &key, const QString &value) const
{
    if (m_fileName.isEmpty())
        return;
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.beginGroup(group);
    // Only this key is replaced; the change reaches the disk at the latest when `settings` is
    // destroyed on return.
    settings.setValue(key, value);
}

int MediaHistory::indexOfPosition(const QString &path) const
{
    // pathOf() gives an empty path for a source that is not a local file, so callers can pass its
    // result on unchecked.
    if (path.isEmpty())
        return -1;
    for (int i = m_positions.size() - 1; i >= 0; --i) {
        if (m_positions.at(i).first == path)
            return i;
    }
    return -1;
}

} // namespace Korvo
