#ifndef KORVO_LASTPLAYLIST_H
#define KORVO_LASTPLAYLIST_H

#include <QtCore/QObject>
#include <QtCore/QString>

namespace Korvo {

class MediaHistory;
class MediaPlayer;

// The playlist the window had when it closed, to be opened again at the next
// start: its entries in an extended M3U8 file beside the settings file
// ("orvellaplayer.ini" keeps it in "orvellaplayer.playlist.m3u8"), written
// atomically, and the entry that was current in the settings file's section
// "Player" ("lastPlaylistEntry", "lastPlaylistSource"). Addresses are kept
// without the user names and passwords they carried.
class LastPlaylist : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(QString playlistFileName READ playlistFileName NOTIFY fileNameChanged)

public:
    explicit LastPlaylist(QObject *parent = nullptr);
    ~LastPlaylist() override;

    // The settings file.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &fileName);
    QString playlistFileName() const;

    // Keeps `player`'s playlist and its current entry; an empty playlist
    // keeps nothing. False when the playlist could not be written: what was
    // kept before stays then, as it does when the settings file cannot be
    // read.
    Q_INVOKABLE bool save(Korvo::MediaPlayer *player);
    // Opens the kept playlist in `player` and makes the entry that was
    // current the current one again, paused where `history` says it was
    // left (at its start without one). False when nothing is kept.
    Q_INVOKABLE bool restore(Korvo::MediaPlayer *player, Korvo::MediaHistory *history = nullptr);
    Q_INVOKABLE bool isKept() const;
    // Forgets what is kept, unless the settings file cannot be read: it
    // may hold the choice to keep it.
    Q_INVOKABLE void clear();

Q_SIGNALS:
    void fileNameChanged();

private:
    QString m_fileName;
};

} // namespace Korvo

#endif // KORVO_LASTPLAYLIST_H
