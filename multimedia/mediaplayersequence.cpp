/*
 * Moves playback through the playlist: starting an entry, cueing one at a position, and going on
 * when one ends. The order object is told of chosen entries and decides what follows. playIndex()
 * and the private cue() both fetch the media from the engine's list, reset what the last start
 * left behind, start it and then make it the playlist's current one.
 */
#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "playlist/playbackorder.h"
#include "playlist/playlistmodel.h"

#include "vlc/media.h"
#include "vlc/medialist.h"
#include "vlc/mediaplayer.h"

#include <cstdlib>

namespace Korvo {

// MediaPlayerPrivate

int MediaPlayerPrivate::currentIndex() const
{
    if (!vlcMediaPlayer || !playlistModel || !currentMedia.isValid())
        return -1;
    return playlistModel->currentIndex();
}

int MediaPlayerPrivate::playlistCount() const
{
    return playlistModel ? playlistModel->count() : 0;
}

bool MediaPlayerPrivate::playIndex(int index)
{
    if (!vlcMediaPlayer || !vlcMediaList)
        return false;
    const VLC::Media media = vlcMediaList->itemAtIndex(index);
    if (!media.isValid())
        return false;
    // Clears what an earlier paused seek or cue left, but only after the entry proved valid: a
    // failed call changes nothing.
    pausedSeekTime = -1;
    forgetCue();
    order->setFinished(false);
    startMedia(media, Request::Play);
    playlistModel->setCurrentMedia(media);
    return true;
}

void MediaPlayerPrivate::choose(int index)
{
    if (!vlcMediaList || index < 0 || index >= playlistCount())
        return;
    // currentIndex() has to be read before playIndex() moves it, as order is given both the new
    // entry and the one left.
    order->chosen(index, currentIndex(), playlistCount());
    playIndex(index);
}

void MediaPlayerPrivate::handleEndReached(const VLC::Media &ended)
{
    if (!vlcMediaPlayer || !vlcMediaList)
        return;
    // The user may have chosen another entry since.
    const VLC::Media media = currentMedia;
    // An end told late is ignored: the media must still be the current one, no change may be under
    // way, and the player must still be in its ended state.
    if (!media.isValid() || media.get() != ended.get() || isChanging()
        || vlcMediaPlayer->state() != libvlc_Ended)
        return;
    if (expandEntry(media))
        return;
    // Heard to its end: a sound output works (again).
    if (!startedSilent)
        soundMissingTold = false;
    const int current = currentIndex();
    if (current < 0)
        return;
    // Nothing to follow leaves the list finished.
    const int next = order->follow(PlaybackOrder::EndOfEntry, current, playlistCount());
    if (next >= 0)
        playIndex(next);
}

void MediaPlayerPrivate::cue(int index, qint64 position, const QString &source)
{
    if (waitForPlaylist([this, index, position, source] { cue(index, position, source); }))
        return;
    if (!vlcMediaPlayer || !vlcMediaList)
        return;
    const int count = vlcMediaList->count();
    if (count == 0 || index < 0)
        return;
    index = qMin(index, count - 1);
    // Entries that could not join put the one sought elsewhere.
    if (!source.isEmpty() && playlistModel->entry(index).source != source) {
        // Picks the row with this source closest to index: for index 5, rows 2 and 7 give 7, while
        // rows 3 and 7 give 3, since a tie keeps the lower row. Without a match index stays.
        int nearest = -1;
        for (int candidate = 0; candidate < count; ++candidate) {
            if (playlistModel->entry(candidate).source == source
                && (nearest < 0 || std::abs(candidate - index) < std::abs(nearest - index)))
                nearest = candidate;
        }
        if (nearest >= 0)
            index = nearest;
    }

    const VLC::Media media = vlcMediaList->itemAtIndex(index);
    if (!media.isValid())
        return;
    order->chosen(index, currentIndex(), count);
    pausedSeekTime = -1;
    order->setFinished(false);
    cuedMedia = media;
    cuedTime = qMax<qint64>(0, position);
    startMedia(media, Request::Cue, cuedTime);
    playlistModel->setCurrentMedia(media);
}

void MediaPlayerPrivate::forgetCue()
{
    cuedMedia = VLC::Media();
    cuedTime = 0;
}

// MediaPlayer

PlaylistModel *MediaPlayer::playlistModel() const
{
    Q_D(const MediaPlayer);
    return d->playlistRows();
}

PlaybackOrder *MediaPlayer::order() const
{
    Q_D(const MediaPlayer);
    return d->playbackOrder();
}

void MediaPlayer::cue(int index, qint64 position)
{
    Q_D(MediaPlayer);
    if (index < 0)
        return;
    d->forgetFailures();
    d->cue(index, position);
}

} // namespace Korvo
