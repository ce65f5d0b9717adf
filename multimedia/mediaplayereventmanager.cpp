#include "mediaplayer_p.h"
#include "mediaplayereventmanager_p.h"

#include "vlc/eventmanager.h"
#include "vlc/media.h"
#include "vlc/medialist.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QTimer>

#include <algorithm>
#include <chrono>
#include <new>

namespace Korvo {

MediaPlayerPrivate::EventManager::EventManager(MediaPlayer *player, std::shared_ptr<PostTarget> target)
    : player(player)
    , target(std::move(target))
{
    for (std::atomic<bool> &flag : pending)
        flag.store(false);
}

MediaPlayerPrivate::EventManager::~EventManager()
{
    delete playlistAnnouncement;
    cancelParseWaits();
}

void MediaPlayerPrivate::EventManager::post(Notification kind, std::function<void()> call)
{
    if (pending[kind].exchange(true))
        return;
    MediaPlayer *const item = player;
    target->post([item, kind, call] {
        MediaPlayerPrivate *d = MediaPlayerPrivate::get(item);
        if (!d->eventManager)
            return;
        d->eventManager->notificationDelivered(kind);
        // The engine player is being stopped or given another entry on the
        // engine thread: what it reports is looked at once that is done.
        if (d->isChanging()) {
            d->deferredNotifications.append(call);
            return;
        }
        call();
    });
}

void MediaPlayerPrivate::EventManager::setWantedAudio(int volume, bool muted)
{
    wantedVolume.store(volume);
    wantedMute.store(muted ? 1 : 0);
}

void MediaPlayerPrivate::EventManager::notificationDelivered(int kind)
{
    if (kind >= 0 && kind < NotificationCount)
        pending[kind].store(false);
}

qint64 MediaPlayerPrivate::EventManager::clock()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void MediaPlayerPrivate::EventManager::recordEnd(bool error)
{
    // Played: its time moved on, or it went on playing for a while (some
    // demuxers report no time for a short file; a broken one ends at once).
    const qint64 since = playingSince.load();
    bool played = currentPlayed.load();
    // A file shorter than that: a quarter of it (the sound server holds
    // the last part of it when the engine reports the end).
    const qint64 length = currentLength.load();
    const qint64 enough = length > 0 ? qMin(minimumPlayTime, length / 4) : minimumPlayTime;
    if (!played && since >= 0 && clock() - since >= enough) {
        played = true;
        passRestarted.store(true);
    }
    MediaPlayer *const item = player;
    QMutexLocker locker(&stateMutex);
    if (!currentMedia.isValid())
        return;
    // An entry that played and then ended: the next one follows.
    if (played && !error) {
        const VLC::Media ended = currentMedia;
        locker.unlock();
        post(EndNotification, [item, ended] { MediaPlayerPrivate::get(item)->handleEndReached(ended); });
        return;
    }
    failures.append({currentMedia, played, mediaChanges.load(), currentHasStream.load()});
    locker.unlock();
    post(FailureNotification, [item] { MediaPlayerPrivate::get(item)->handlePlaybackFailures(); });
}

QVector<MediaPlayerPrivate::EventManager::Failure> MediaPlayerPrivate::EventManager::takeFailures()
{
    QMutexLocker locker(&stateMutex);
    QVector<Failure> result;
    result.swap(failures);
    return result;
}

void MediaPlayerPrivate::EventManager::attachVlcMediaPlayer(VLC::MediaPlayer *mediaPlayer)
{
    if (!mediaPlayer)
        return;

    MediaPlayer *const item = player;
    const auto emitter = [item](void (MediaPlayer::*signal)()) {
        return [item, signal] { Q_EMIT(item->*signal)(); };
    };

    // Connecting, then filling the buffer: the level, -1 once neither.
    const auto notifyBuffering = [this, item](int level) {
        if (buffering.exchange(level) == level)
            return;
        post(BufferingNotification, [item] { Q_EMIT item->playback()->bufferingChanged(); });
    };
    const auto notifyLength = [this, item] {
        post(LengthNotification, [item] {
            Q_EMIT item->durationChanged();
            Q_EMIT item->seekableChanged();
            Q_EMIT item->playback()->liveChanged();
        });
    };

    VLC::MediaPlayerEventManager &events = mediaPlayer->eventManager();
    events.onOpening([notifyBuffering] { notifyBuffering(0); });
    events.onBuffering([notifyBuffering](float cache) {
        notifyBuffering(cache >= 100.0f ? -1 : qBound(0, int(cache * 10.0f), 999));
    });
    events.onLengthChanged([this, notifyLength](libvlc_time_t length) {
        if (length > 0) {
            lengthKnown.store(true);
            currentLength.store(length);
        }
        notifyLength();
    });
    // Nothing here calls the engine: its events come with its locks held,
    // and a call back in would wait for a thread that waits for them. The
    // engine thread gives each new entry the chosen level and mute before it
    // starts it.
    events.onMediaChanged([this, item](VLC::Media media) {
        {
            QMutexLocker locker(&stateMutex);
            ++mediaChanges;
            currentHasStream.store(false);
            currentMedia = media;
            currentPlayed.store(false);
            playingSince.store(-1);
        }
        buffering.store(-1);
        lengthKnown.store(false);
        currentLength.store(-1);
        withoutLength.store(false);
        // The new stream's first report is never merged into one of the
        // last entry's still waiting: it is checked after the change.
        pending[VolumeNotification].store(false);
        target->post([media] { qDebug() << "media changed" << media.duration(); });
        post(MediaChangeRefresh, [item] {
            MediaPlayerPrivate *d = MediaPlayerPrivate::get(item);
            d->handleAudioStreamChange();
            d->handleMediaChanged();
        });
    });
    events.onTimeChanged([this, emitter](libvlc_time_t time) {
        if (time > 0 && !currentPlayed.exchange(true))
            passRestarted.store(true);
        post(TimeNotification, emitter(&MediaPlayer::timeChanged));
    });
    events.onSeekableChanged([this, emitter](bool) {
        post(SeekableNotification, emitter(&MediaPlayer::seekableChanged));
    });
    const auto notifyMuted = [this, item] {
        post(MutedNotification, [item] { MediaPlayerPrivate::get(item)->announceMuted(); });
    };
    events.onMuted(notifyMuted);
    events.onUnmuted(notifyMuted);
    events.onPlaying([this, item, notifyLength] {
        qint64 notYet = -1;
        // Its first start tells whether its length was known by then: a live
        // stream has none (an HLS one without an end only reports the part
        // it holds, later).
        if (playingSince.compare_exchange_strong(notYet, clock()) && !lengthKnown.load()) {
            withoutLength.store(true);
            notifyLength();
        }
        post(PlayingNotification, [item] { MediaPlayerPrivate::get(item)->handlePlaying(); });
    });
    events.onPaused([this, item] { post(PlayingNotification, [item] { MediaPlayerPrivate::get(item)->handlePlaying(); }); });
    events.onEndReached([this, emitter, notifyBuffering] {
        notifyBuffering(-1);
        recordEnd(false);
        post(PlayingNotification, emitter(&MediaPlayer::playingChanged));
    });
    events.onStopped([this, item, emitter, notifyBuffering] {
        notifyBuffering(-1);
        post(StoppedNotification, [item, emitter] {
            MediaPlayerPrivate::get(item)->handleAudioOutputGone();
            emitter(&MediaPlayer::playingChanged)();
        });
    });
    // The engine has a volume only once an audio output exists, and the
    // output applies a new one when the sound server confirms it: without
    // this the volume would read 0 while sound plays, or lag behind setVolume.
    events.onAudioVolume([this, item] {
        post(VolumeNotification, [item] { MediaPlayerPrivate::get(item)->handleAudioOutputVolume(); });
    });
    events.onEncounteredError([this, emitter, notifyBuffering] {
        notifyBuffering(-1);
        recordEnd(true);
        post(PlayingNotification, emitter(&MediaPlayer::playingChanged));
    });
    // A picture appears or goes, or a new stream brings meta-data of its own.
    const auto notifyMeta = [this, item] {
        post(MetaNotification, [item] { MediaPlayerPrivate::get(item)->postMetaNotifications(); });
    };
    events.onVout(notifyMeta);
    events.onESAdded(notifyMeta);
    // The chapters are known once the engine has opened the media (its title
    // event).
    events.onTitleChanged([this, item] {
        post(ChapterNotification, [item] { item->chapters()->refresh(); });
    });

    // The engine picks a media's tracks as it opens them, which may be after
    // the media-change refresh: the window's track menus follow.
    const auto notifyTracks = [this, item](const libvlc_event_t *event) {
        if (event->type == libvlc_MediaPlayerESAdded
            && (event->u.media_player_es_changed.i_type == libvlc_track_audio
                || event->u.media_player_es_changed.i_type == libvlc_track_video))
            currentHasStream.store(true);
        // Another audio track is another stream, which the engine starts
        // with the sound server's level and mute.
        if (event->u.media_player_es_changed.i_type == libvlc_track_audio) {
            pending[VolumeNotification].store(false);
            post(AudioStreamNotification, [item] { MediaPlayerPrivate::get(item)->handleAudioStreamChange(); });
        }
        post(TrackNotification, [item] {
            MediaPlayerPrivate *d = MediaPlayerPrivate::get(item);
            d->postNotification(&MediaPlayer::audioTrackChanged);
            d->postNotification(&MediaPlayer::availableAudioTracksChanged);
            d->postNotification(&MediaPlayer::subtitlesChanged);
            d->postNotification(&MediaPlayer::availableSubtitlesChanged);
        });
    };
    trackEvents.reset(new VLC::EventManager(libvlc_media_player_event_manager(mediaPlayer->get())));
    trackEvents->handle(libvlc_MediaPlayerESAdded, notifyTracks);
    trackEvents->handle(libvlc_MediaPlayerESSelected, notifyTracks);
    trackEvents->handle(libvlc_MediaPlayerESDeleted, notifyTracks);
}

void MediaPlayerPrivate::EventManager::detachVlcMediaPlayer()
{
    trackEvents.reset();
}

void MediaPlayerPrivate::EventManager::attachVlcMediaList(VLC::MediaList *mediaList)
{
    if (!mediaList)
        return;

    MediaPlayer *const item = player;
    VLC::MediaListEventManager &events = mediaList->eventManager();
    // Entries are read in the background (readEntry); the window reads the
    // list again on each announcement, so one still waiting stands for the
    // changes after it: a folder of a thousand entries is not read a
    // thousand times in a row.
    // The window hears of new entries from the item (announcePlaylist).
    events.onItemAdded([](VLC::Media, int) {});
    events.onWillDeleteItem([](VLC::Media, int) {});
    events.onItemDeleted([this, item](VLC::Media, int) {
        post(PlaylistNotification, [item] { Q_EMIT item->playlistChanged(); });
    });
    events.onEndReached([] { qDebug() << Q_FUNC_INFO << "media list end reached"; });
}

void MediaPlayerPrivate::EventManager::watchVlcMedia(const VLC::Media &media)
{
    // The handlers must be gone before the media they watch.
    watchedMediaEvents.reset();
    watchedMedia.reset();
    if (!media.isValid())
        return;
    watchedMedia.reset(new VLC::Media(media));
    watchedMediaEvents.reset(new VLC::EventManager(libvlc_media_event_manager(media.get())));
    MediaPlayer *const item = player;
    watchedMediaEvents->handle(libvlc_MediaMetaChanged, [this, item](const libvlc_event_t *) {
        post(MetaNotification, [item] { MediaPlayerPrivate::get(item)->postMetaNotifications(); });
    });
}

struct MediaPlayerPrivate::EventManager::ParseWait
{
    VLC::Media media;
    std::function<void()> then;
    std::function<void()> late;
    bool timedOut;
    // Destroyed first: no handler runs once it is gone.
    std::unique_ptr<VLC::EventManager> events;
};

void MediaPlayerPrivate::EventManager::whenParsed(const VLC::Media &media, int timeout,
                                                  std::function<void()> then, std::function<void()> late,
                                                  bool local)
{
    MediaPlayer *const item = player;
    const quint64 serial = ++nextParseWait;
    const auto finish = [item, serial](bool parsed) {
        return [item, serial, parsed] {
            if (EventManager *events = MediaPlayerPrivate::get(item)->eventManager)
                events->finishParseWait(serial, parsed);
        };
    };

    std::unique_ptr<ParseWait> wait(new ParseWait{media, std::move(then), std::move(late), false, nullptr});
    if (media.isValid()) {
        try {
            wait->events.reset(new VLC::EventManager(libvlc_media_event_manager(media.get())));
            std::shared_ptr<PostTarget> posts = target;
            wait->events->handle(libvlc_MediaParsedChanged, [posts, parsed = finish(true)](const libvlc_event_t *) {
                posts->post(parsed);
            });
        } catch (const std::bad_alloc &) {
            // Without the event the time-out alone ends the wait.
            wait->events.reset();
        }
    }
    parseWaits.emplace(serial, std::move(wait));

    requestReading(media, local);
    // Read before (or failed before): the engine will not say so again.
    if (!media.isValid() || libvlc_media_get_parsed_status(media.get()) != 0)
        QMetaObject::invokeMethod(item, finish(true), Qt::QueuedConnection);
    else
        QTimer::singleShot(timeout, item, finish(false));
}

void MediaPlayerPrivate::EventManager::finishParseWait(quint64 serial, bool parsed)
{
    const auto found = parseWaits.find(serial);
    if (found == parseWaits.end())
        return;
    ParseWait &wait = *found->second;
    std::function<void()> next;
    if (!parsed) {
        if (wait.timedOut)
            return;
        next = std::move(wait.then);
        wait.timedOut = true;
        // Still listening, to say so when the reading ends after all.
        if (wait.late && wait.events) {
            next();
            return;
        }
    } else {
        next = wait.timedOut ? std::move(wait.late) : std::move(wait.then);
    }
    parseWaits.erase(found);
    if (next)
        next();
}

void MediaPlayerPrivate::EventManager::requestReading(const VLC::Media &media, bool local)
{
    if (!media.isValid())
        return;
    QMutexLocker locker(&readingsMutex);
    // The engine reads a media once, however often asked: one entry each.
    for (auto it = readings.rbegin(); it != readings.rend() && it - readings.rbegin() < 8; ++it) {
        if (it->get() == media.get())
            return;
    }
    VLC::Media request = media;
    if (!request.parseWithOptions(local ? libvlc_media_parse_local : libvlc_media_fetch_local, readingTimeout))
        return;
    readings.push_back(media);
    // Those read already go once the list has doubled since the last look:
    // a playlist of thousands costs no more than a pass now and then.
    if (readings.size() >= 2 * readingsChecked + 64) {
        readings.erase(std::remove_if(readings.begin(), readings.end(),
                                      [](const VLC::Media &reading) {
                                          return libvlc_media_get_parsed_status(reading.get()) != 0;
                                      }),
                       readings.end());
        readingsChecked = readings.size();
    }
}

void MediaPlayerPrivate::EventManager::readEntry(const VLC::Media &media)
{
    if (!media.isValid())
        return;
    entryReadings.push_back(media);
    readNextEntries();
}

void MediaPlayerPrivate::EventManager::announcePlaylist()
{
    playlistAnnouncementOwed = true;
    if (!playlistAnnouncement) {
        playlistAnnouncement = new QTimer(player);
        playlistAnnouncement->setSingleShot(true);
        playlistAnnouncement->setInterval(parseTimeout);
        QObject::connect(playlistAnnouncement, &QTimer::timeout, player, [this] { deliverPlaylistAnnouncement(); });
    }
    if (!playlistAnnouncement->isActive())
        playlistAnnouncement->start();
}

void MediaPlayerPrivate::EventManager::deliverPlaylistAnnouncement()
{
    if (!playlistAnnouncementOwed)
        return;
    playlistAnnouncementOwed = false;
    // Then the next waits its turn: a list read entry by entry is announced
    // a few times a second, not once per entry.
    if (playlistAnnouncement)
        playlistAnnouncement->start();
    MediaPlayer *const item = player;
    post(PlaylistNotification, [item] { Q_EMIT item->playlistChanged(); });
}

void MediaPlayerPrivate::EventManager::forgetEntryReadings()
{
    entryReadings.clear();
}

void MediaPlayerPrivate::EventManager::readNextEntries()
{
    MediaPlayer *const item = player;
    if (!entryReadingClock.isValid())
        entryReadingClock.start();
    while (entryReadingsUnderway < entryReadingsAtOnce && !entryReadings.empty()) {
        const qint64 wait = nextEntryReadingAt - entryReadingClock.elapsed();
        if (entryReadingsStarted >= entryReadingBurst && wait > 0) {
            if (!entryReadingWaits) {
                entryReadingWaits = true;
                QTimer::singleShot(int(wait), player, [item] {
                    if (EventManager *events = MediaPlayerPrivate::get(item)->eventManager) {
                        events->entryReadingWaits = false;
                        events->readNextEntries();
                    }
                });
            }
            return;
        }
        const VLC::Media media = entryReadings.front();
        entryReadings.pop_front();
        // Read already (the entry played, or joined twice).
        if (libvlc_media_get_parsed_status(media.get()) != 0) {
            if (PlaylistModel *rows = MediaPlayerPrivate::get(item)->playlistModel)
                rows->entryRead(media);
            continue;
        }
        ++entryReadingsUnderway;
        ++entryReadingsStarted;
        nextEntryReadingAt = entryReadingClock.elapsed() + entryReadingPace;
        const auto next = [item] {
            if (EventManager *events = MediaPlayerPrivate::get(item)->eventManager) {
                --events->entryReadingsUnderway;
                events->readNextEntries();
            }
        };
        // Its title shows from its joining on; only a new one is told.
        const std::string title = media.meta(libvlc_meta_Title);
        const auto changed = [this, item, media, title] {
            // Its row shows what was read, whatever the list's length.
            if (PlaylistModel *rows = MediaPlayerPrivate::get(item)->playlistModel)
                rows->entryRead(media);
            if (playlistAnnouncementOwed || media.meta(libvlc_meta_Title) != title) {
                playlistAnnouncementOwed = true;
                if ((entryReadings.empty() && entryReadingsUnderway <= 1) || !playlistAnnouncement->isActive())
                    deliverPlaylistAnnouncement();
            }
        };
        // Announced once read; one that takes too long gives its place to
        // the next, and is announced when it ends after all.
        // The cover art is looked for once the entry plays.
        whenParsed(media, entryReadingPatience, [next, changed] {
            changed();
            next();
        }, changed, true);
    }
}

void MediaPlayerPrivate::EventManager::awaitReading(const VLC::Media &media)
{
    if (!media.isValid())
        return;
    QMutexLocker locker(&readingsMutex);
    readings.push_back(media);
}

int MediaPlayerPrivate::EventManager::stopReadings(int timeout)
{
    std::vector<VLC::Media> stopped;
    {
        QMutexLocker locker(&readingsMutex);
        stopped.swap(readings);
        readingsChecked = 0;
    }
    const auto dropEnded = [&stopped] {
        const size_t before = stopped.size();
        stopped.erase(std::remove_if(stopped.begin(), stopped.end(),
                                     [](const VLC::Media &media) {
                                         return libvlc_media_get_parsed_status(media.get()) != 0;
                                     }),
                      stopped.end());
        return stopped.size() != before;
    };
    dropEnded();
    // A reading still queued is dropped by the engine and never reported;
    // the one under way is told to stop and ends, with its meta-data search,
    // on the engine's own threads, which must be done with it before it
    // goes. So the wait ends when every reading has, or when none has ended
    // for a while, or at the time-out.
    for (const VLC::Media &media : stopped)
        libvlc_media_parse_stop(media.get());
    QElapsedTimer waiting;
    waiting.start();
    qint64 lastEnd = 0;
    while (!stopped.empty()) {
        if (dropEnded())
            lastEnd = waiting.elapsed();
        if (stopped.empty() || waiting.elapsed() - lastEnd >= readingStopQuiet)
            return 0;
        if (waiting.elapsed() >= timeout)
            return int(stopped.size());
        QThread::msleep(5);
    }
    return 0;
}

void MediaPlayerPrivate::EventManager::cancelParseWaits()
{
    forgetEntryReadings();
    std::map<quint64, std::unique_ptr<ParseWait>> waits;
    waits.swap(parseWaits);
    for (auto &entry : waits) {
        ParseWait &wait = *entry.second;
        wait.events.reset();
        // Nobody waits for this reading any more.
        if (wait.media.isValid() && libvlc_media_get_parsed_status(wait.media.get()) == 0)
            libvlc_media_parse_stop(wait.media.get());
    }
}

} // namespace Korvo
