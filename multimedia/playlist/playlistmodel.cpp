/*
 * Keeps a copied row of text and numbers for each playlist entry and turns every change the item
 * reports into the model signals a view needs. Changes come in by row or by media; those that name
 * a media find its row through indexOf(), which compares media pointers and starts from a
 * remembered position that may be out of date. The current entry is held both as a row and as a
 * media, so it can be matched again when its row joins late. Rows and the current position are
 * updated before the signals that announce them, because slots read back from the same data.
 */
#include "playlistmodel.h"

#include "currententry.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "playlist/medialocation.h"

#include "vlc/media.h"

#include <QtCore/QDir>
#include <QtCore/QHash>
#include <QtCore/QUrl>

namespace Korvo {

class PlaylistModelPrivate
{
public:
    struct Row
    {
        // The pointer media.get() gives is the row's identity and the key in seenAt; titles and
        // sources may repeat.
        VLC::Media media;
        PlaylistModel::Entry entry;
    };

    // What the window shows of `media`, as the item reads it now.
    PlaylistModel::Entry read(const VLC::Media &media) const;
    // Must run while the row is still in rows, since it takes the key from there.
    void forget(int row);

    MediaPlayer *player = nullptr;
    QVector<Row> rows;
    // Where each entry was last seen: an entry's row is looked for there
    // first, then ever further from it, so that a title read or a move
    // costs the same in a list of any length.
    mutable QHash<const void *, int> seenAt;
    // Row of currentMedia, or -1. It can be -1 while currentMedia is valid: the media plays before
    // its row is inserted, or its row was removed.
    int current = -1;
    VLC::Media currentMedia;
};

PlaylistModel::Entry PlaylistModelPrivate::read(const VLC::Media &media) const
{
    PlaylistModel::Entry entry;
    const MediaPlayerPrivate *d = MediaPlayerPrivate::get(player);
    entry.title = d->entryTitle(media);
    entry.source = MediaPlayerPrivate::sourceText(media);
    const QUrl url(MediaPlayerPrivate::fromEngineText(media.mrl()));
    entry.location = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile())
                                       : url.toString(QUrl::FullyEncoded);
    // A negative duration is stored as 0, the value for an unknown length.
    entry.length = qMax<qint64>(0, media.duration());
    return entry;
}

void PlaylistModelPrivate::forget(int row)
{
    const auto seen = seenAt.find(rows.at(row).media.get());
    // A remembered position that names another row is left alone: it may belong to a second row
    // with the same media.
    if (seen != seenAt.end() && seen.value() == row)
        seenAt.erase(seen);
}

// The model starts empty: entries already in the list appear only once entryInserted() is called
// for them.
PlaylistModel::PlaylistModel(MediaPlayer *player)
    : QAbstractListModel(player)
    , d_ptr(new PlaylistModelPrivate)
{
    Q_D(PlaylistModel);
    d->player = player;
    MediaPlayerPrivate *item = MediaPlayerPrivate::get(player);
    if (item->entry()) {
        connect(item->entry(), &CurrentEntry::changed, this,
                [this, item] { setCurrentMedia(item->current()); });
        connect(item->entry(), &CurrentEntry::closed, this, [this] { setCurrentMedia(VLC::Media()); });
    }
    // The entry that plays is read again as it opens.
    const auto readCurrent = [this, item] {
        if (item->current().isValid())
            entryRead(item->current());
    };
    connect(player, &MediaPlayer::titleChanged, this, readCurrent);
    connect(player, &MediaPlayer::durationChanged, this, readCurrent);
}

// Defined here, where PlaylistModelPrivate is complete, as QScopedPointer needs the full type to
// delete it.
PlaylistModel::~PlaylistModel() = default;

int PlaylistModel::rowCount(const QModelIndex &parent) const
{
    Q_D(const PlaylistModel);
    // A flat list: rows have no children.
    return parent.isValid() ? 0 : d->rows.size();
}

QVariant PlaylistModel::data(const QModelIndex &index, int role) const
{
    Q_D(const PlaylistModel);
    // Refuses an index that is invalid, out of range or of another model, so rows.at() below gets
    // an existing row.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const Entry &entry = d->rows.at(index.row()).entry;
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return entry.title;
    case SourceRole:
        return entry.source;
    case LengthRole:
        return entry.length;
    case CurrentRole:
        return index.row() == d->current;
    case FailedRole:
        return entry.failed;
    }
    return QVariant();
}

QHash<int, QByteArray> PlaylistModel::roleNames() const
{
    // Replaces the base class's names, so QML delegates find the text as "title", not "display".
    return {{TitleRole, "title"},
            {SourceRole, "source"},
            {LengthRole, "length"},
            {CurrentRole, "current"},
            {FailedRole, "failed"}};
}

int PlaylistModel::count() const
{
    Q_D(const PlaylistModel);
    return d->rows.size();
}

int PlaylistModel::currentIndex() const
{
    Q_D(const PlaylistModel);
    return d->current;
}

QStringList PlaylistModel::nameFilters() const
{
    return MediaLocation::playlistNameFilters();
}

PlaylistModel::Entry PlaylistModel::entry(int row) const
{
    Q_D(const PlaylistModel);
    return row >= 0 && row < d->rows.size() ? d->rows.at(row).entry : Entry();
}

QVector<PlaylistModel::Entry> PlaylistModel::entries() const
{
    Q_D(const PlaylistModel);
    QVector<Entry> result;
    result.reserve(d->rows.size());
    for (const PlaylistModelPrivate::Row &row : d->rows)
        result.append(row.entry);
    return result;
}

QStringList PlaylistModel::titles() const
{
    Q_D(const PlaylistModel);
    QStringList result;
    result.reserve(d->rows.size());
    for (const PlaylistModelPrivate::Row &row : d->rows)
        result.append(row.entry.title);
    return result;
}

bool PlaylistModel::isFailed(int row) const
{
    Q_D(const PlaylistModel);
    return row >= 0 && row < d->rows.size() && d->rows.at(row).entry.failed;
}

void PlaylistModel::entryInserted(int row, const VLC::Media &media)
{
    Q_D(PlaylistModel);
    // In a list of 3, row 7 is taken as 3 (append) and row -1 as 0.
    row = qBound(0, row, d->rows.size());
    beginInsertRows(QModelIndex(), row, row);
    d->rows.insert(row, {media, d->read(media)});
    // Only the new row is recorded. Rows pushed down keep their old positions in seenAt, which
    // indexOf() corrects when it next looks for them.
    d->seenAt.insert(media.get(), row);
    const int current = d->current;
    // With row 2 current, an insert at 2 makes it 3. With no current row, the new one becomes
    // current if it holds the media that already plays.
    if (d->current >= row)
        ++d->current;
    else if (d->current < 0 && d->currentMedia.isValid() && d->currentMedia.get() == media.get())
        d->current = row;
    endInsertRows();
    Q_EMIT countChanged();
    if (d->current != current)
        Q_EMIT currentIndexChanged();
}

void PlaylistModel::entryRemoved(int row)
{
    Q_D(PlaylistModel);
    if (row < 0 || row >= d->rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    d->forget(row);
    d->rows.remove(row);
    const int current = d->current;
    // Removing row 1 turns current 4 into 3; removing row 4 itself gives -1. currentMedia is kept,
    // so inserting that media again makes its row current.
    if (d->current == row)
        d->current = -1;
    else if (d->current > row)
        --d->current;
    endRemoveRows();
    Q_EMIT countChanged();
    if (d->current != current)
        Q_EMIT currentIndexChanged();
}

void PlaylistModel::entryMoved(int from, int to)
{
    Q_D(PlaylistModel);
    const int count = d->rows.size();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;
    // Down, the row goes before the one after `to`.
    if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), to > from ? to + 1 : to))
        return;
    // `to` is the final position: moving 1 to 3 in A B C D gives A C D B, for which
    // beginMoveRows() was told 4, counted before the row is taken out.
    d->rows.move(from, to);
    d->seenAt.insert(d->rows.at(to).media.get(), to);
    const int current = d->current;
    // The current row follows its entry: a move from 1 to 3 turns current 2 into 1, and one from 3
    // to 1 turns current 1 into 2.
    if (d->current == from)
        d->current = to;
    else if (from < to && d->current > from && d->current <= to)
        --d->current;
    else if (to < from && d->current >= to && d->current < from)
        ++d->current;
    endMoveRows();
    if (d->current != current)
        Q_EMIT currentIndexChanged();
}

void PlaylistModel::entriesCleared()
{
    Q_D(PlaylistModel);
    // An empty list would give beginRemoveRows() the range 0 to -1, which is not valid.
    if (d->rows.isEmpty())
        return;
    beginRemoveRows(QModelIndex(), 0, d->rows.size() - 1);
    d->rows.clear();
    d->seenAt.clear();
    const int current = d->current;
    d->current = -1;
    endRemoveRows();
    Q_EMIT countChanged();
    if (current >= 0)
        Q_EMIT currentIndexChanged();
}

void PlaylistModel::entryRead(const VLC::Media &media)
{
    Q_D(PlaylistModel);
    const int row = indexOf(media);
    if (row < 0)
        return;
    Entry &entry = d->rows[row].entry;
    const MediaPlayerPrivate *item = MediaPlayerPrivate::get(d->player);
    const QString title = item->entryTitle(media);
    const qint64 length = qMax<qint64>(0, media.duration());
    QVector<int> roles;
    // Only fields that differ are stored and announced, so repeated readings cause no repaint. The
    // source and location stay as read on insertion.
    if (title != entry.title) {
        entry.title = title;
        roles << Qt::DisplayRole << TitleRole;
    }
    if (length != entry.length) {
        entry.length = length;
        roles << LengthRole;
    }
    if (roles.isEmpty())
        return;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, roles);
}

void PlaylistModel::setFailed(const VLC::Media &media, bool failed)
{
    Q_D(PlaylistModel);
    const int row = indexOf(media);
    if (row < 0 || d->rows.at(row).entry.failed == failed)
        return;
    d->rows[row].entry.failed = failed;
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed, {FailedRole});
}

void PlaylistModel::setCurrentMedia(const VLC::Media &media)
{
    Q_D(PlaylistModel);
    const int row = media.isValid() ? indexOf(media) : -1;
    // Stored even when the row stays the same: a media not yet in the list gives -1 before and
    // after, and entryInserted() needs it to recognise the row later.
    d->currentMedia = media;
    const int before = d->current;
    if (row == before)
        return;
    // Set before the signals, as data() works out CurrentRole from it for both the old and the new
    // row.
    d->current = row;
    if (before >= 0 && before < d->rows.size())
        Q_EMIT dataChanged(index(before), index(before), {CurrentRole});
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row), {CurrentRole});
    Q_EMIT currentIndexChanged();
}

int PlaylistModel::indexOf(const VLC::Media &media) const
{
    Q_D(const PlaylistModel);
    const void *key = media.get();
    const int count = d->rows.size();
    if (!key || count == 0)
        return -1;
    // Spares the search for the entry that plays, and makes its row win when the same media stands
    // in several.
    if (d->current >= 0 && d->current < count && d->rows.at(d->current).media.get() == key)
        return d->current;
    // Each entry joins once (a move keeps it in the list): one never seen
    // is not in it.
    const auto found = d->seenAt.constFind(key);
    if (found == d->seenAt.cend())
        return -1;
    // The list may have shrunk since the position was recorded.
    const int seen = qBound(0, found.value(), count - 1);
    // Rows shift by as many places as entries joined, left or moved before
    // them since: the nearest rows first.
    for (int distance = 0; distance < count; ++distance) {
        // With 8 rows and a remembered position of 5, the rows tried are 5, then 6 and 4, 7 and 3,
        // then 2, 1 and 0.
        const int after = seen + distance;
        const int before = seen - distance;
        if (after >= count && before < 0)
            break;
        for (const int row : {after, before}) {
            if (row >= 0 && row < count && d->rows.at(row).media.get() == key) {
                // Records the row found, so the next search starts there; this write from a const
                // method is why seenAt is mutable.
                d->seenAt.insert(key, row);
                return row;
            }
        }
    }
    // Reached after a full search when a removed entry's remembered position was left in seenAt.
    return -1;
}

} // namespace Korvo
