/*
 * Works through the failures the event manager has gathered: it names the entries that cannot play
 * and moves playback on to one that may. handlePlaybackFailures tries the milder answers first,
 * which are dealing with a missing sound output, expanding a playlist found at an address and one
 * retry. An entry that is left is kept in failedEntries and marked in the playlist model, and
 * nextPlayableIndex skips by those marks. forgetFailures drops marks and retries together, so the
 * entries get a fresh chance. refuseSource only reports a name and marks nothing.
 */
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "mediaplayereventmanager_p.h"

#include "playlist/medialocation.h"
#include "playlist/playbackorder.h"
#include "playlist/playlistmodel.h"

#include "vlc/media.h"
#include "vlc/medialist.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>

namespace Korvo {

// MediaPlayerPrivate

bool MediaPlayerPrivate::refuseMissingFile(const QString &path)
{
    QString reason;
    if (MediaLocation::isOpenableFile(path, &reason))
        return false;
    refuseSource(QDir::toNativeSeparators(path), reason);
    return true;
}

void MediaPlayerPrivate::refuseSource(const QString &name, const QString &reason)
{
    Q_Q(MediaPlayer);
    const QString shown = MediaLocation::withoutCredentials(name);
    qDebug().noquote() << QStringLiteral("unable to play %1: %2").arg(shown, reason);
    // Queued, so receivers run from the event loop and not in the middle of a playlist change.
    // With q as the context, the call is dropped if the player is gone by then.
    QMetaObject::invokeMethod(q, [q, shown] { Q_EMIT q->unableToPlay(shown); }, Qt::QueuedConnection);
}

bool MediaPlayerPrivate::hasFailed(const VLC::Media &media) const
{
    // Compared by the engine's object, not by address: the same file listed as two media objects
    // can fail once and still be tried at the other.
    for (const VLC::Media &failed : failedEntries) {
        if (failed.get() == media.get())
            return true;
    }
    return false;
}

void MediaPlayerPrivate::markFailed(const VLC::Media &media)
{
    failedEntries.append(media);
    if (playlistModel)
        playlistModel->setFailed(media, true);
}

void MediaPlayerPrivate::forgetFailures()
{
    // The failed ones only: a list of any length costs what they do.
    for (const VLC::Media &media : qAsConst(failedEntries)) {
        if (playlistModel)
            playlistModel->setFailed(media, false);
    }
    failedEntries.clear();
    retriedEntries.clear();
}

int MediaPlayerPrivate::nextPlayableIndex(int failedIndex)
{
    return order->follow(PlaybackOrder::Failure, failedIndex, playlistCount(),
                         [this](int index) { return playlistModel->isFailed(index); });
}

void MediaPlayerPrivate::handlePlaybackFailures()
{
    Q_Q(MediaPlayer);
    if (!eventManager || !vlcMediaPlayer || !vlcMediaList)
        return;
    // Before the failures are looked at: marks left from the earlier pass would make hasFailed
    // skip them below.
    if (eventManager->takePassRestart()) {
        forgetFailures();
        expansionsWithoutPlay = 0;
    }
    const QVector<EventManager::Failure> failures = eventManager->takeFailures();
    if (failures.isEmpty())
        return;

    for (const EventManager::Failure &failure : failures) {
        if (failure.played || hasFailed(failure.media))
            continue;
        // Its start without a sound output, which it plays on without.
        if (failure.media.get() == silentRetry.get() && failure.change <= silentRetryChange)
            continue;
        // Not the file's fault: no sound output could be made for it.
        if (failure.media.get() == audioOutputFailed.get() && failure.media.get() == currentMedia.get()) {
            audioOutputFailed = VLC::Media();
            handleAudioOutputMissing();
            return;
        }
        // A playlist the engine found at an address plays as its entries.
        if (expandEntry(failure.media))
            return;
        // Once more, from its start, before it is named.
        const bool tried = std::any_of(retriedEntries.cbegin(), retriedEntries.cend(),
                                       [&failure](const VLC::Media &media) { return media.get() == failure.media.get(); });
        if (failure.hadStream && !tried && failure.media.get() == currentMedia.get()) {
            // Noted before playing, so a second failure of this entry finds it here and goes on to
            // be marked. So does a retry that playIndex turns down.
            retriedEntries.append(failure.media);
            const int index = currentIndex();
            if (index >= 0 && playIndex(index))
                return;
        }
        markFailed(failure.media);
        const QString name = sourceText(failure.media);
        qDebug().noquote() << QStringLiteral("unable to play %1").arg(name);
        Q_EMIT q->unableToPlay(name);
    }

    // The user may have moved on to an entry that may play.
    const VLC::Media last = failures.constLast().media;
    if (last.get() == silentRetry.get() && failures.constLast().change <= silentRetryChange)
        return;
    const VLC::Media current = currentMedia;
    if (current.isValid() && current.get() != last.get() && !hasFailed(current) && isUnderway())
        return;

    // Looked up now, as rows may have shifted since the failure. A negative result means nothing
    // is left to try, and playback stops.
    const int next = nextPlayableIndex(playlistModel->indexOf(last));
    if (next >= 0) {
        playIndex(next);
        return;
    }
    stopMedia();
}

} // namespace Korvo
