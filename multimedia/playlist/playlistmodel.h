#ifndef KORVO_PLAYLISTMODEL_H
#define KORVO_PLAYLISTMODEL_H

#include <QtCore/QAbstractListModel>
#include <QtCore/QScopedPointer>
#include <QtCore/QStringList>
#include <QtCore/QVector>

namespace VLC {
class Media;
} // namespace VLC

namespace Korvo {

class MediaPlayer;
class PlaylistModelPrivate;

// The item's playlist as the window shows it, one row per entry in playlist
// order. Each row keeps what it shows, taken from the engine on the GUI
// thread as entries join and as their readings end: a change of one entry
// costs the same whatever the list's length, and a view reads no engine.
class PlaylistModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The position of the entry the item plays; -1 without one.
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    // File dialog patterns of the playlist files the player opens.
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)

public:
    enum Role {
        TitleRole = Qt::UserRole + 1,
        SourceRole,
        // Milliseconds, 0 while unknown.
        LengthRole,
        // The entry the item plays.
        CurrentRole,
        // Could not be played in this pass through the list.
        FailedRole
    };
    Q_ENUM(Role)

    // What a row holds.
    struct Entry
    {
        // With no address's user name or password in it.
        QString title;
        // A native path, or an address without its user name and password.
        QString source;
        // As the engine was given it: a native path, or the address with
        // what it needs to play.
        QString location;
        qint64 length = 0;
        bool failed = false;
    };

    explicit PlaylistModel(MediaPlayer *player);
    ~PlaylistModel() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const;
    int currentIndex() const;
    QStringList nameFilters() const;

    Entry entry(int row) const;
    // Every row, collected at once.
    QVector<Entry> entries() const;
    QStringList titles() const;
    bool isFailed(int row) const;

    // The item's changes of its list (GUI thread), told as they are made.
    // Entries are known by the engine's media; a row's text is read from
    // the item's engine.
    void entryInserted(int row, const VLC::Media &media);
    void entryRemoved(int row);
    void entryMoved(int from, int to);
    void entriesCleared();
    // `media`'s title and length may have been read.
    void entryRead(const VLC::Media &media);
    void setFailed(const VLC::Media &media, bool failed);
    // The item plays `media` now (none when invalid).
    void setCurrentMedia(const VLC::Media &media);
    // Where `media` is in the list, -1 for nowhere; found where it was last
    // seen, or near it.
    int indexOf(const VLC::Media &media) const;

Q_SIGNALS:
    void countChanged();
    void currentIndexChanged();

private:
    Q_DISABLE_COPY(PlaylistModel)
    Q_DECLARE_PRIVATE(PlaylistModel)
    QScopedPointer<PlaylistModelPrivate> d_ptr;
};

} // namespace Korvo

#endif // KORVO_PLAYLISTMODEL_H
