/*
 * Keeps the player's list between runs in two places: the entries in a playlist file beside the
 * settings file, the current row and source as two keys in the settings. save() writes the
 * playlist first and the keys after it; restore() needs the playlist file to exist but does
 * without the keys. With no settings file name set, nothing is kept or restored.
 */
#include "lastplaylist.h"

#include "history/mediahistory.h"
#include "history/settingsfile.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "playlist/medialocation.h"
#include "playlist/playlistmodel.h"
#include "playlist/playlistwriter.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSettings>
#include <QtCore/QUrl>

namespace Korvo {

namespace {

const QString entryKey = QStringLiteral("Player/lastPlaylistEntry");
const QString sourceKey = QStringLiteral("Player/lastPlaylistSource");

} // namespace

LastPlaylist::LastPlaylist(QObject *parent)
    : QObject(parent)
{
}

LastPlaylist::~LastPlaylist() = default;

void LastPlaylist::setFileName(const QString &fileName)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    Q_EMIT fileNameChanged();
}

QString LastPlaylist::playlistFileName() const
{
    if (m_fileName.isEmpty())
        return QString();
    const QFileInfo settings(m_fileName);
    // Only the last suffix is dropped: "player.ini" gives "player.playlist.m3u8", and
    // "player.old.ini" gives "player.old.playlist.m3u8".
    return settings.absoluteDir().filePath(settings.completeBaseName() + QStringLiteral(".playlist.m3u8"));
}

bool LastPlaylist::save(MediaPlayer *player)
{
    // A settings file that cannot be read may hold the choice to keep what
    // is kept; it is not written to either.
    if (!player || m_fileName.isEmpty() || !SettingsFile::isReadable(m_fileName))
        return false;
    const PlaylistModel *model = player->playlistModel();
    const QVector<PlaylistModel::Entry> rows = model ? model->entries() : QVector<PlaylistModel::Entry>();
    // An empty list is kept by removing the earlier one; otherwise the next restore() would bring
    // that back.
    if (rows.isEmpty()) {
        clear();
        return true;
    }

    QVector<PlaylistWriter::Entry> entries;
    entries.reserve(rows.size());
    // A length of 0 or less is written as -1, while 2500 stays 2500.
    for (const PlaylistModel::Entry &row : rows)
        entries.append({row.source, row.title, row.length > 0 ? row.length : -1});
    const QString path = playlistFileName();
    // The result is not checked here: without the folder the write below fails and reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    // On failure the keys are left as they were, so they do not move on to a list that was not
    // written.
    if (!PlaylistWriter::write(path, entries, &error)) {
        qWarning().noquote() << QStringLiteral("The last playlist could not be kept in %1: %2")
                                    .arg(QDir::toNativeSeparators(path), error);
        return false;
    }
    QSettings settings(m_fileName, QSettings::IniFormat);
    // A negative index, as with no current row, is stored as 0.
    settings.setValue(entryKey, qMax(0, model->currentIndex()));
    settings.setValue(sourceKey, player->source());
    return true;
}

bool LastPlaylist::isKept() const
{
    // The playlist file alone decides; the keys are not looked at.
    return !m_fileName.isEmpty() && QFileInfo(playlistFileName()).isFile();
}

bool LastPlaylist::restore(MediaPlayer *player, MediaHistory *history)
{
    if (!player || !isKept())
        return false;
    const QSettings settings(m_fileName, QSettings::IniFormat);
    bool valid = false;
    int entry = settings.value(entryKey).toInt(&valid);
    // A missing key, "abc" or "-2" all lead to the first entry.
    if (!valid || entry < 0)
        entry = 0;
    const QVariant storedSource = settings.value(sourceKey);
    // A value of another type, such as the list an INI line with bare commas is read as, counts as
    // no source.
    const QString source = storedSource.userType() == QMetaType::QString ? storedSource.toString() : QString();
    // Without a history or a stored source the position is 0.
    const qint64 position = history && !source.isEmpty() ? history->resumePosition(source) : 0;

    MediaPlayerPrivate *d = MediaPlayerPrivate::get(player);
    d->forgetFailures();
    // The playlist goes in as a single file URL, not entry by entry, and before cue() names a row
    // of it.
    d->appendMedia(QUrl::fromLocalFile(playlistFileName()).toString());
    d->cue(entry, position, source);
    return true;
}

void LastPlaylist::clear()
{
    if (m_fileName.isEmpty() || !SettingsFile::isReadable(m_fileName))
        return;
    // Removing this file is what makes isKept() false; the keys go with it so that no old row or
    // source is left for a later list.
    QFile::remove(playlistFileName());
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.remove(entryKey);
    settings.remove(sourceKey);
}

} // namespace Korvo
