/*
 * Changes the playlist and keeps three holders of it in step: the engine's media list, the
 * playlist model and the playback order. A change edits the engine's list under its lock, then
 * tells the model and the order. The public calls hand over to the private class, where inserting,
 * appending, removing, moving and clearing first ask waitForPlaylist whether they may run now.
 * While a playlist file is being read, or once the turn's time is spent, they are stored as
 * functions and run later in order. Entries read from a file join through that same line, ahead of
 * the changes already waiting.
 */
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "mediaplayereventmanager_p.h"

#include "playlist/medialocation.h"
#include "playlist/playbackorder.h"
#include "playlist/playlistmodel.h"
#include "playlist/playlistreader.h"
#include "playlist/playlistwriter.h"

#include "vlc/instance.h"
#include "vlc/media.h"
#include "vlc/medialist.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include <algorithm>

namespace Korvo {

// MediaPlayerPrivate

QStringList MediaPlayerPrivate::playlist() const
{
    // As the model holds them: no entry is read again.
    if (!vlcMediaList || !playlistModel)
        return QStringList();
    return playlistModel->titles();
}

QString MediaPlayerPrivate::entryTitle(const VLC::Media &media) const
{
    const QString title = fromEngineText(media.meta(libvlc_meta_Title));
    // The engine names an address without a title of its own by the
    // address, as it was given.
    return isAddress(media) ? MediaLocation::redacted(title) : title;
}

QString MediaPlayerPrivate::source() const
{
    if (!vlcMediaPlayer)
        return QString();
    return sourceText(currentMedia);
}

void MediaPlayerPrivate::setSource(const QString &source)
{
    play(source);
}

void MediaPlayerPrivate::insertMedia(const QString &source, int index)
{
    if (!vlcInstance || !vlcMediaList)
        return;
    // The stored change calls this method again. By then runningWaitingChanges is set, so
    // waitForPlaylist lets it through instead of storing it once more.
    if (waitForPlaylist([this, source, index] { insertMedia(source, index); }))
        return;
    joinSource(source, index);
}

void MediaPlayerPrivate::joinSource(const QString &source, int index)
{
    const VLC::Media media = entryFromText(source, index, false);
    if (!media.isValid())
        return;
    insertEntry(media, index);
}

void MediaPlayerPrivate::insertEntry(const VLC::Media &media, int index)
{
    // Count and insertion share one lock, so the position cannot go stale between them. Index 9 in
    // a list of 4 becomes 4, which appends.
    vlcMediaList->lock();
    // A position past the end appends: the engine's own insertion does not
    // check it.
    const int position = qMin(index, vlcMediaList->count());
    const bool inserted = vlcMediaList->insertMedia(media, position);
    vlcMediaList->unlock();
    if (!inserted)
        return;
    // Told only after the engine has taken the entry: a refused insertion leaves model and order
    // as they were.
    playlistModel->entryInserted(position, media);
    order->inserted(position, currentIndex(), playlistCount());
    if (eventManager) {
        eventManager->announcePlaylist();
        eventManager->readEntry(media);
    }
}

void MediaPlayerPrivate::appendMedia(const QString &source)
{
    if (!vlcMediaList)
        return;
    if (waitForPlaylist([this, source] { appendMedia(source); }))
        return;
    // Counted when the change runs, not when it was asked for, so it lands behind whatever joined
    // while it waited. The lock is given back first because insertEntry takes it itself.
    vlcMediaList->lock();
    const int count = vlcMediaList->count();
    vlcMediaList->unlock();
    joinSource(source, count);
}

void MediaPlayerPrivate::removeMediaAt(int index)
{
    removeMedia({index});
}

void MediaPlayerPrivate::removeMedia(QList<int> indexes)
{
    if (!vlcMediaList || !vlcMediaPlayer)
        return;
    if (waitForPlaylist([this, indexes] { removeMedia(indexes); }))
        return;

    const int count = vlcMediaList->count();
    // Leaves valid rows, ascending and without repeats: {3, 1, 3, 9} in a list of 5 becomes {1,
    // 3}. The binary searches below need the sorting, and a repeated row would take a second entry
    // with it.
    indexes.erase(std::remove_if(indexes.begin(), indexes.end(),
                                 [count](int index) { return index < 0 || index >= count; }),
                  indexes.end());
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (indexes.isEmpty())
        return;

    // The entry that takes the place of a removed current one: the next
    // that stays, in the order that plays, going round unless the mode plays
    // the list once.
    const int current = currentIndex();
    const bool currentGoes = current >= 0 && std::binary_search(indexes.cbegin(), indexes.cend(), current);
    const auto removed = [&indexes](int index) { return std::binary_search(indexes.cbegin(), indexes.cend(), index); };
    // Asked before anything is removed, while the order still counts in the old rows. The
    // predicate keeps it from choosing an entry that is going as well.
    int successor = currentGoes ? order->follow(PlaybackOrder::Removal, current, count, removed) : -1;
    const bool wasPlaying = isUnderway();

    vlcMediaList->lock();
    // From the last to the first, so the rows still to go keep their numbers. Removing 1 before 3
    // would take the entry that stood at 4. The model and the order are told in the same direction
    // for the same reason.
    for (int position = indexes.size() - 1; position >= 0; --position)
        vlcMediaList->removeIndex(indexes.at(position));
    vlcMediaList->unlock();
    for (int position = indexes.size() - 1; position >= 0; --position) {
        playlistModel->entryRemoved(indexes.at(position));
        order->removed(indexes.at(position));
    }

    if (!currentGoes)
        return;
    if (successor >= 0) {
        // From the old row to the new one, less the removed rows before it: with {1, 3} removed, a
        // successor at 4 is now at 2.
        successor -= int(std::count_if(indexes.cbegin(), indexes.cend(),
                                       [successor](int index) { return index < successor; }));
        if (wasPlaying)
            playIndex(successor);
        else
            cue(successor, 0);
        return;
    }
    // Nothing follows: no entry is current any more.
    Q_Q(MediaPlayer);
    q->cleanup();
}

void MediaPlayerPrivate::moveMedia(int from, int to)
{
    if (!vlcMediaList)
        return;
    if (waitForPlaylist([this, from, to] { moveMedia(from, to); }))
        return;
    const int count = vlcMediaList->count();
    if (from < 0 || from >= count || to < 0 || to >= count || from == to)
        return;

    vlcMediaList->lock();
    // The same media object, so the engine player's current one stays the
    // current entry.
    const VLC::Media media = vlcMediaList->itemAtIndex(from);
    // The target is the row after the removal: moving 1 to 3 in A B C D leaves A C D, then gives A
    // C D B. The order must be told the same way round, from and to.
    const bool moved = media.isValid() && vlcMediaList->removeIndex(from) && vlcMediaList->insertMedia(media, to);
    vlcMediaList->unlock();
    if (!moved)
        return;
    playlistModel->entryMoved(from, to);
    order->moved(from, to);
}

void MediaPlayerPrivate::clearPlaylist()
{
    if (!vlcMediaList)
        return;
    if (waitForPlaylist([this] { clearPlaylist(); }))
        return;
    Q_Q(MediaPlayer);
    q->cleanup();
    vlcMediaList->lock();
    for (int index = vlcMediaList->count() - 1; index >= 0; --index)
        vlcMediaList->removeIndex(index);
    vlcMediaList->unlock();
    playlistModel->entriesCleared();
    order->cleared();
}

bool MediaPlayerPrivate::savePlaylist(const QString &path, QString *error)
{
    // Filled from the model, so the engine's list is neither locked nor read. Without a model an
    // empty list is written.
    QVector<PlaylistWriter::Entry> entries;
    if (playlistModel) {
        const QVector<PlaylistModel::Entry> rows = playlistModel->entries();
        entries.reserve(rows.size());
        // An address as it was given, with what it needs to play; a length
        // not known yet as unknown.
        for (const PlaylistModel::Entry &row : rows)
            entries.append({row.location, row.title, row.length > 0 ? row.length : -1});
    }
    return PlaylistWriter::write(path, entries, error);
}

bool MediaPlayerPrivate::isReadingPlaylist() const
{
    return playlistReader && playlistReader->isReading();
}

// Returns true when the change has been taken over and the caller must leave at once, false when
// the caller goes ahead itself. A change also waits if others are already in line, so that they
// take effect in the order they were asked for.
bool MediaPlayerPrivate::waitForPlaylist(std::function<void()> change)
{
    const bool reading = playlistReader && playlistReader->isReading();
    // Run from the line of waiting changes, a change goes ahead.
    if (!reading && (runningWaitingChanges || (waitingChanges.isEmpty() && !sliceSpent())))
        return false;
    waitingChanges.append(std::move(change));
    // During a read nothing is scheduled: handlePlaylistRead runs the line once the reader has
    // finished.
    if (!reading)
        runWaitingChangesLater();
    return true;
}

bool MediaPlayerPrivate::sliceSpent()
{
    Q_Q(MediaPlayer);
    // The slice starts with the first change of a turn of the event loop,
    // and ends with that turn.
    if (!sliceOpen) {
        // The call that opens a slice returns false whatever the clock says, so at least one
        // change gets through. The queued call closes the slice when the event loop comes round
        // again.
        sliceOpen = true;
        sliceClock.start();
        QMetaObject::invokeMethod(q, [this] { sliceOpen = false; }, Qt::QueuedConnection);
        return false;
    }
    return sliceClock.elapsed() >= changeSlice;
}

void MediaPlayerPrivate::runWaitingChangesLater()
{
    Q_Q(MediaPlayer);
    if (waitingChangesScheduled)
        return;
    waitingChangesScheduled = true;
    // After the slice's own end: the window draws and answers in between.
    QMetaObject::invokeMethod(q, [this] {
        // Cleared before the run, which may spend its slice and need to schedule the next one.
        waitingChangesScheduled = false;
        runWaitingChanges();
    }, Qt::QueuedConnection);
}

void MediaPlayerPrivate::runWaitingChanges()
{
    // In order, as long as this turn's slice lasts and until one of them
    // reads another playlist file.
    runningWaitingChanges = true;
    while (!waitingChanges.isEmpty() && !(playlistReader && playlistReader->isReading())) {
        if (sliceSpent()) {
            runWaitingChangesLater();
            break;
        }
        // Taken out of the line before it is called, as a change may itself alter the line.
        waitingChanges.takeFirst()();
    }
    runningWaitingChanges = false;
}

void MediaPlayerPrivate::readPlaylist(const QString &path, int index, bool playFirst)
{
    Q_Q(MediaPlayer);
    if (!playlistReader) {
        playlistReader = new PlaylistReader(*vlcInstance, q);
        QObject::connect(playlistReader, &PlaylistReader::finished, q,
                         [q] { MediaPlayerPrivate::get(q)->handlePlaylistRead(); });
    }
    // Kept until the finished signal, when handlePlaylistRead needs them. Changes asked for in the
    // meantime wait, so another read from the line does not overwrite them.
    playlistReadIndex = index;
    playlistReadPlays = playFirst;
    playlistReader->read(QFileInfo(path).absoluteFilePath());
}

void MediaPlayerPrivate::handlePlaylistRead()
{
    if (!vlcMediaList || !playlistReader)
        return;
    for (const PlaylistReader::Skipped &skipped : playlistReader->skipped())
        refuseSource(skipped.name, skipped.reason);

    vlcMediaList->lock();
    int position = qMin(playlistReadIndex, vlcMediaList->count());
    vlcMediaList->unlock();
    const int first = position;
    // The entries join slice by slice, ahead of what was asked for
    // meanwhile; the first plays as soon as it has joined.
    QVector<std::function<void()>> joins;
    joins.reserve(playlistReader->entries().size() + 1);
    for (const PlaylistReader::Entry &entry : playlistReader->entries()) {
        const VLC::Media media = entry.media;
        // Rows are fixed here, in advance. Three entries read for row 2 of a longer list join at
        // 2, 3 and 4, with choose(2) run right after the first of them.
        const int at = position++;
        joins.append([this, media, at] { insertEntry(media, at); });
        if (playlistReadPlays && at == first)
            joins.append([this, first] { choose(first); });
    }
    // Changes that waited during the read come after the joins, so they do not shift the rows
    // fixed above.
    waitingChanges = joins + waitingChanges;
    runWaitingChanges();
}

bool MediaPlayerPrivate::expandEntry(const VLC::Media &media)
{
    if (!vlcInstance || !vlcMediaList || !vlcMediaPlayer)
        return false;
    // Without subitems the address was no playlist, and false leaves the entry to the caller's
    // failure handling.
    const std::vector<VLC::Media> items = media.subitems();
    if (items.empty())
        return false;
    int position = playlistModel->indexOf(media);
    if (position < 0)
        return false;

    // An address may name addresses of playlists in turn, but a chain of
    // them that never reaches anything to play ends here.
    if (++expansionsWithoutPlay > PlaylistReader::maximumDepth) {
        // The count is raised before the test: maximumDepth expansions in a row pass and the next
        // is refused.
        refuseSource(sourceText(media), QStringLiteral("playlists nested too deep"));
        return false;
    }
    const int first = position;
    vlcMediaList->lock();
    const bool removed = vlcMediaList->removeIndex(position);
    vlcMediaList->unlock();
    if (removed) {
        playlistModel->entryRemoved(position);
        order->removed(position);
    }
    // An item with the playlist's own address would expand into itself again, so it is refused by
    // name.
    const std::string self = media.mrl();
    for (const VLC::Media &item : items) {
        PlaylistReader::Entry entry;
        PlaylistReader::Skipped skipped;
        if (item.mrl() == self)
            refuseSource(sourceText(item), QStringLiteral("the playlist names itself"));
        else if (PlaylistReader::accept(*vlcInstance, item, &entry, &skipped))
            insertEntry(entry.media, position++);
        else
            refuseSource(skipped.name, skipped.reason);
    }
    // The position moved on once for each accepted item. With four items at row 3 and one refused
    // it stands at 6, and row 3 plays. If none was accepted, playback stops, but the entry counts
    // as dealt with.
    if (position > first)
        playIndex(first);
    else
        stopMedia();
    return true;
}

// MediaPlayer

QStringList MediaPlayer::playlist() const
{
    Q_D(const MediaPlayer);
    return d->playlist();
}

QString MediaPlayer::source() const
{
    Q_D(const MediaPlayer);
    return d->source();
}

void MediaPlayer::setSource(const QString &value)
{
    Q_D(MediaPlayer);
    // Setting the same source again neither restarts it nor clears the failure marks.
    if (MediaPlayerPrivate::sameSource(value, source()))
        return;
    d->forgetFailures();
    d->setSource(value);
}

void MediaPlayer::appendMedia(const QString &source)
{
    Q_D(MediaPlayer);
    if (source.isEmpty())
        return;
    d->appendMedia(source);
}

void MediaPlayer::insertMedia(const QString &source, int index)
{
    Q_D(MediaPlayer);
    // Negative rows are stopped here, since insertEntry limits only the upper end.
    if (source.isEmpty() || index < 0)
        return;
    d->insertMedia(source, index);
}

void MediaPlayer::removeMediaAt(int index)
{
    Q_D(MediaPlayer);
    d->removeMediaAt(index);
}

void MediaPlayer::moveMedia(int from, int to)
{
    Q_D(MediaPlayer);
    d->moveMedia(from, to);
}

void MediaPlayer::removeMedia(const QList<int> &indexes)
{
    Q_D(MediaPlayer);
    d->removeMedia(indexes);
}

void MediaPlayer::clearPlaylist()
{
    Q_D(MediaPlayer);
    d->clearPlaylist();
}

bool MediaPlayer::savePlaylist(const QString &target)
{
    Q_D(MediaPlayer);
    const QUrl url(target);
    const QString path = url.isLocalFile() ? url.toLocalFile() : target;
    QString reason;
    if (path.isEmpty() || !MediaLocation::isPath(QUrl(path)))
        reason = QStringLiteral("not a file");
    else if (d->savePlaylist(path, &reason))
        return true;
    // Reached with a reason from the check above or from the writer, which fills it in through the
    // pointer.
    qDebug().noquote() << QStringLiteral("The playlist could not be saved to %1: %2")
                              .arg(QDir::toNativeSeparators(path), reason);
    Q_EMIT playlistSaveFailed(QDir::toNativeSeparators(path), reason);
    return false;
}

QString MediaPlayer::locationFromText(const QString &text) const
{
    return MediaLocation::fromUserText(text);
}

} // namespace Korvo
