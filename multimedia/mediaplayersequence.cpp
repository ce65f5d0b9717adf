#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/media.h"
#include "vlc/medialist.h"
#include "vlc/mediaplayer.h"

#include <cstdlib>

namespace Korvo {

// MediaPlayerPrivate

int MediaPlayerPrivate::currentIndex() const
{
    if (!vlcMediaPlayer || !vlcMediaList || !currentMedia.isValid())
        return -1;
    // Looked up once, not at every call: a list of any length.
    if (currentIndexHint >= 0 && vlcMediaList->itemAtIndex(currentIndexHint).get() == currentMedia.get())
        return currentIndexHint;
    currentIndexHint = vlcMediaList->indexOfItem(currentMedia);
    return currentIndexHint;
}

bool MediaPlayerPrivate::playIndex(int index)
{
    if (!vlcMediaPlayer || !vlcMediaList)
        return false;
    const VLC::Media media = vlcMediaList->itemAtIndex(index);
    if (!media.isValid())
        return false;
    const int before = currentIndex();
    pausedSeekTime = -1;
    forgetCue();
    playlistFinished = false;
    startMedia(media, Request::Play);
    currentIndexHint = index;
    postCurrentIndexChange(before);
    return true;
}

int MediaPlayerPrivate::followingIndex(int index, bool wrap)
{
    const int count = vlcMediaList ? vlcMediaList->count() : 0;
    if (count == 0)
        return -1;
    if (!shuffleOn) {
        if (index + 1 < count)
            return qMax(0, index + 1);
        return wrap ? 0 : -1;
    }
    if (shuffleOrder.count() != count)
        shuffleOrder.reset(count, index);
    if (index < 0)
        return shuffleOrder.first();
    const int next = shuffleOrder.after(index);
    if (next >= 0 || !wrap)
        return next;
    shuffleOrder.startNextRound(count, index);
    return shuffleOrder.first();
}

int MediaPlayerPrivate::precedingIndex(int index, bool wrap) const
{
    const int count = vlcMediaList ? vlcMediaList->count() : 0;
    if (count == 0 || index < 0)
        return -1;
    if (!shuffleOn) {
        if (index > 0)
            return qMin(index, count) - 1;
        return wrap ? count - 1 : -1;
    }
    const int previous = shuffleOrder.before(index);
    if (previous >= 0 || !wrap)
        return previous;
    return shuffleOrder.last();
}

void MediaPlayerPrivate::choose(int index)
{
    if (!vlcMediaList || index < 0 || index >= vlcMediaList->count())
        return;
    if (shuffleOn)
        shuffleOrder.playNext(index, currentIndex());
    playIndex(index);
}

void MediaPlayerPrivate::handleEndReached(const VLC::Media &ended)
{
    if (!vlcMediaPlayer || !vlcMediaList)
        return;
    // The user may have chosen another entry since.
    const VLC::Media media = currentMedia;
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
    switch (modeInForce()) {
    case MediaPlayer::Repeat:
        playIndex(current);
        return;
    case MediaPlayer::Loop:
        playIndex(followingIndex(current, true));
        return;
    case MediaPlayer::Sequential:
        break;
    }
    const int next = followingIndex(current, false);
    if (next >= 0)
        playIndex(next);
    else
        playlistFinished = true;
}

bool MediaPlayerPrivate::setShuffle(bool on)
{
    if (on == shuffleOn)
        return false;
    shuffleOn = on;
    // A round starts with what plays; turned off, the list goes on in its
    // own order from there.
    if (on)
        shuffleOrder.reset(vlcMediaList ? vlcMediaList->count() : 0, currentIndex());
    return true;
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
    if (!source.isEmpty() && sourceText(vlcMediaList->itemAtIndex(index)) != source) {
        int nearest = -1;
        for (int candidate = 0; candidate < count; ++candidate) {
            if (sourceText(vlcMediaList->itemAtIndex(candidate)) == source
                && (nearest < 0 || std::abs(candidate - index) < std::abs(nearest - index)))
                nearest = candidate;
        }
        if (nearest >= 0)
            index = nearest;
    }

    const VLC::Media media = vlcMediaList->itemAtIndex(index);
    if (!media.isValid())
        return;
    const int before = currentIndex();
    if (shuffleOn)
        shuffleOrder.playNext(index, before);
    pausedSeekTime = -1;
    playlistFinished = false;
    cuedMedia = media;
    cuedTime = qMax<qint64>(0, position);
    startMedia(media, Request::Cue, cuedTime);
    currentIndexHint = index;
    postCurrentIndexChange(before);
}

void MediaPlayerPrivate::forgetCue()
{
    cuedMedia = VLC::Media();
    cuedTime = 0;
}

// MediaPlayer

int MediaPlayer::currentIndex() const
{
    Q_D(const MediaPlayer);
    return d->currentIndex();
}

bool MediaPlayer::shuffle() const
{
    Q_D(const MediaPlayer);
    return d->shuffleOn;
}

void MediaPlayer::setShuffle(bool shuffle)
{
    Q_D(MediaPlayer);
    if (d->setShuffle(shuffle))
        Q_EMIT shuffleChanged();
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
