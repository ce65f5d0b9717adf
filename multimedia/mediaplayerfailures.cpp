#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "mediaplayereventmanager_p.h"

#include "vlc/media.h"
#include "vlc/medialist.h"
#include "vlc/medialistplayer.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace Korvo {

// MediaPlayerPrivate

bool MediaPlayerPrivate::refuseMissingFile(const QString &path)
{
    Q_Q(MediaPlayer);
    if (QFileInfo(path).isFile())
        return false;
    const QString name = QDir::toNativeSeparators(path);
    qDebug().noquote() << QStringLiteral("unable to play %1: no such file").arg(name);
    QMetaObject::invokeMethod(q, [q, name] { Q_EMIT q->unableToPlay(name); }, Qt::QueuedConnection);
    return true;
}

bool MediaPlayerPrivate::hasFailed(const VLC::Media &media) const
{
    for (const VLC::Media &failed : failedEntries) {
        if (failed.get() == media.get())
            return true;
    }
    return false;
}

void MediaPlayerPrivate::forgetFailures()
{
    failedEntries.clear();
}

int MediaPlayerPrivate::nextPlayableIndex(int failedIndex) const
{
    const int count = vlcMediaList->count();
    if (failedIndex < 0 || failedIndex >= count)
        return -1;
    const auto playable = [this](int index) { return !hasFailed(vlcMediaList->itemAtIndex(index)); };
    switch (currentPlaybackMode) {
    case MediaPlayer::Loop:
        for (int step = 1; step <= count; ++step) {
            const int index = (failedIndex + step) % count;
            if (playable(index))
                return index;
        }
        return -1;
    case MediaPlayer::Sequential:
        for (int index = failedIndex + 1; index < count; ++index) {
            if (playable(index))
                return index;
        }
        return -1;
    case MediaPlayer::Repeat:
        break;
    }
    return playable(failedIndex) ? failedIndex : -1;
}

void MediaPlayerPrivate::handlePlaybackFailures()
{
    Q_Q(MediaPlayer);
    if (!eventManager || !vlcMediaPlayer || !vlcMediaList || !vlcMediaListPlayer)
        return;
    if (eventManager->takePassRestart())
        failedEntries.clear();
    const QVector<EventManager::Failure> failures = eventManager->takeFailures();
    if (failures.isEmpty())
        return;

    for (const EventManager::Failure &failure : failures) {
        if (failure.played || hasFailed(failure.media))
            continue;
        failedEntries.append(failure.media);
        const QString name = sourceText(failure.media);
        qDebug().noquote() << QStringLiteral("unable to play %1").arg(name);
        Q_EMIT q->unableToPlay(name);
    }

    // The list player moves on by itself after an end; leave it to it when
    // it has already reached an entry that may play.
    const VLC::Media last = failures.constLast().media;
    const VLC::Media current = vlcMediaPlayer->media();
    const libvlc_state_t state = libvlc_media_player_get_state(vlcMediaPlayer->get());
    const bool underway = state == libvlc_Opening || state == libvlc_Buffering || state == libvlc_Playing;
    if (current.isValid() && current.get() != last.get() && !hasFailed(current) && underway)
        return;

    vlcMediaList->lock();
    const int failedIndex = vlcMediaList->indexOfItem(last);
    vlcMediaList->unlock();
    const int next = nextPlayableIndex(failedIndex);
    if (next >= 0) {
        vlcMediaListPlayer->playItemAtIndex(next);
        return;
    }
    // Stopped through the player, not the list player: the list player's
    // stop, racing with its own hand-over to the next entry, aborts inside
    // the engine now and then. A stopped player reports no end, so the list
    // player does not go on.
    vlcMediaPlayer->stop();
}

} // namespace Korvo
