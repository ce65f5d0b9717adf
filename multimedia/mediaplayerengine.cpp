// What the item asks of the engine player that may wait for the engine:
// stopping, changing media, starting, and at the end releasing it all. Each
// runs on the item's engine thread, in the order asked for; the item shows
// the state it asked for at once.

#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "mediaplayereventmanager_p.h"
#include "enginethread.h"
#include "posttarget.h"
#include "tracks/trackmodel.h"
#include "playlist/medialocation.h"
#include "playlist/playlistreader.h"
#include "video/mediaplayerrenderer_p.h"

#include "vlc/instance.h"
#include "vlc/media.h"
#include "vlc/medialist.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDebug>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThread>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include <utility>

namespace Korvo {

namespace {

QString localPath(const VLC::Media &media)
{
    const QUrl url(MediaPlayerPrivate::fromEngineText(media.mrl()));
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

void MediaPlayerPrivate::startMedia(const VLC::Media &media, Request request, qint64 cueTime, bool silent)
{
    Q_Q(MediaPlayer);
    if (!engineThread || !vlcMediaPlayer || !eventManager || !media.isValid())
        return;
    currentMedia = media;
    lastRequest = request;
    pauseWaiting = false;
    startedSilent = silent;
    // The video output the new entry starts knows its shape from what is
    // read of it from now on.
    if (renderer)
        renderer->setVideoTracks(media.videoTracks());

    MediaPlayer *const item = q;
    VLC::MediaPlayer *const player = vlcMediaPlayer;
    EventManager *const events = eventManager;
    Renderer *const pictures = renderer;
    const std::shared_ptr<PostTarget> posts = postTarget;
    const std::shared_ptr<EngineState> state = engineState;
    const QString path = localPath(media);
    const QString language = subtitleTracks ? subtitleTracks->preferredLanguage() : QString();
    ++changesUnderway;
    engineThread->post([=] {
        QString reason;
        if (prepareEntry(&state->prepared, media, path, language, &reason)) {
            // A local file's tracks are known before its picture starts:
            // the video output takes its shape from them (not from the
            // engine, on the engine's own thread).
            if (!path.isEmpty() && pictures) {
                if (libvlc_media_get_parsed_status(media.get()) == 0) {
                    events->requestReading(media, true);
                    QElapsedTimer waited;
                    waited.start();
                    while (libvlc_media_get_parsed_status(media.get()) == 0 && waited.elapsed() < tracksPatience)
                        QThread::msleep(2);
                }
                pictures->setVideoTracks(media.videoTracks());
            }
            if (request == Request::Cue) {
                // The engine opens it, shows the picture at `cueTime` and
                // holds still.
                media.addOption(":start-paused");
                media.addOption(QStringLiteral(":start-time=%1")
                                    .arg(double(qMax<qint64>(0, cueTime)) / 1000.0, 0, 'f', 3)
                                    .toStdString());
            }
            // The audio output changes with the next input, once stopped.
            if (player->isSilentAudioOutput() != silent) {
                player->stop();
                player->setSilentAudioOutput(silent);
            }
            // Given again, the same media starts over.
            player->setMedia(&media);
            // The next sound-server stream is made with what the output
            // holds now: set before the entry starts, the user's level and
            // mute are in force from its first sample.
            const int volume = events->wantedVolumeLevel();
            const int mute = events->wantedMuteState();
            if (volume >= 0)
                player->setVolume(volume);
            if (mute >= 0)
                player->setMute(mute == 1);
            player->play();
            if (request == Request::Cue) {
                // Taken as the playback began; the next one of this entry
                // starts from its top, playing.
                media.addOption(":no-start-paused");
                media.addOption(":start-time=0");
            }
        } else {
            posts->post([item, media, reason] { MediaPlayerPrivate::get(item)->handleRefusedEntry(media, reason); });
        }
        posts->post([item] { MediaPlayerPrivate::get(item)->handleChangeDone(); });
    });
    postNotification(&MediaPlayer::playingChanged);
    postNotification(&MediaPlayer::timeChanged);
    postNotification(&MediaPlayer::seekableChanged);
}

void MediaPlayerPrivate::postChange(std::function<void(VLC::MediaPlayer *)> change)
{
    Q_Q(MediaPlayer);
    MediaPlayer *const item = q;
    VLC::MediaPlayer *const player = vlcMediaPlayer;
    const std::shared_ptr<PostTarget> posts = postTarget;
    ++changesUnderway;
    engineThread->post([=] {
        change(player);
        posts->post([item] { MediaPlayerPrivate::get(item)->handleChangeDone(); });
    });
}

void MediaPlayerPrivate::stopMedia()
{
    if (!engineThread || !vlcMediaPlayer || !currentMedia.isValid())
        return;
    lastRequest = Request::Stop;
    pauseWaiting = false;
    postChange([](VLC::MediaPlayer *player) { player->stop(); });
    postNotification(&MediaPlayer::playingChanged);
    postNotification(&MediaPlayer::timeChanged);
    postNotification(&MediaPlayer::seekableChanged);
}

void MediaPlayerPrivate::resumeMedia()
{
    if (!engineThread || !vlcMediaPlayer || !currentMedia.isValid())
        return;
    lastRequest = Request::Play;
    // A pause that had not reached the engine yet: the engine plays on, and
    // says nothing of it.
    const bool pauseWasWaiting = std::exchange(pauseWaiting, false);
    // Resuming an input, or starting one, is quick; only behind a change
    // still under way would it wait.
    if (!isChanging()) {
        vlcMediaPlayer->play();
        if (pauseWasWaiting)
            postNotification(&MediaPlayer::playingChanged);
        return;
    }
    postChange([](VLC::MediaPlayer *player) { player->play(); });
    postNotification(&MediaPlayer::playingChanged);
}

void MediaPlayerPrivate::clearMedia()
{
    if (!engineThread || !vlcMediaPlayer)
        return;
    currentMedia = VLC::Media();
    lastRequest = Request::None;
    pauseWaiting = false;
    postChange([](VLC::MediaPlayer *player) {
        player->stop();
        player->setMedia(nullptr);
    });
}

void MediaPlayerPrivate::noteAudioOutputFailure()
{
    audioOutputFailed = currentMedia;
}

void MediaPlayerPrivate::handleAudioOutputMissing()
{
    Q_Q(MediaPlayer);
    if (!currentMedia.isValid() || !eventManager)
        return;
    // Said again of the start without sound, or of the one before it.
    if (silentRetry.get() == currentMedia.get() && eventManager->mediaChangeCount() <= silentRetryChange + 1)
        return;
    if (!soundMissingTold) {
        soundMissingTold = true;
        qDebug().noquote() << QStringLiteral("No sound output is available: playing without sound");
        Q_EMIT q->soundOutputMissing();
    }
    // Again, from where it was to start, without sound; what its first
    // start reports of its end is not a failure of the file.
    silentRetry = currentMedia;
    silentRetryChange = eventManager->mediaChangeCount();
    const bool cued = lastRequest == Request::Cue || (cuedMedia.isValid() && cuedMedia.get() == currentMedia.get());
    startMedia(currentMedia, cued ? Request::Cue : Request::Play, cuedTime, true);
}

void MediaPlayerPrivate::handleChangeDone()
{
    Q_Q(MediaPlayer);
    if (--changesUnderway > 0)
        return;
    changesUnderway = 0;
    // What the engine reported meanwhile, in order (each kind once).
    const QVector<std::function<void()>> deferred = std::exchange(deferredNotifications, {});
    for (const std::function<void()> &call : deferred)
        call();
    if (isChanging())
        return;
    // What the engine player holds now is what the item shows; the rest
    // follows from its reports.
    Q_EMIT q->playingChanged();
}

void MediaPlayerPrivate::handlePlaying()
{
    Q_Q(MediaPlayer);
    if (pauseWaiting && !isChanging() && vlcMediaPlayer && vlcMediaPlayer->state() == libvlc_Playing) {
        pauseWaiting = false;
        vlcMediaPlayer->setPause(true);
    }
    Q_EMIT q->playingChanged();
}

bool MediaPlayerPrivate::isUnderway() const
{
    if (!vlcMediaPlayer || !currentMedia.isValid())
        return false;
    if (isChanging())
        return lastRequest == Request::Play || lastRequest == Request::Cue;
    if (pauseWaiting)
        return false;
    const libvlc_state_t state = vlcMediaPlayer->state();
    return state == libvlc_Opening || state == libvlc_Buffering || state == libvlc_Playing;
}

bool MediaPlayerPrivate::prepareEntry(QVector<VLC::Media> *prepared, const VLC::Media &media,
                                      const QString &path, const QString &language, QString *reason)
{
    if (path.isEmpty())
        return true;
    for (const VLC::Media &entry : qAsConst(*prepared)) {
        if (entry.get() == media.get())
            return true;
    }
    // Entries join without a look at the disk (a playlist of any length
    // joins at once); the one about to play is looked at here.
    if (!MediaLocation::isOpenableFile(path, reason))
        return false;
    attachSubtitleFiles(media, path, language);
    prepared->append(media);
    return true;
}

void MediaPlayerPrivate::handleRefusedEntry(const VLC::Media &media, const QString &reason)
{
    Q_Q(MediaPlayer);
    if (!vlcMediaList || media.get() != currentMedia.get() || hasFailed(media))
        return;
    markFailed(media);
    const QString name = sourceText(media);
    qDebug().noquote() << QStringLiteral("unable to play %1: %2").arg(name, reason);
    Q_EMIT q->unableToPlay(name);
    const int next = nextPlayableIndex(currentIndex());
    if (next >= 0)
        playIndex(next);
    else
        stopMedia();
}

bool MediaPlayerPrivate::releaseEngine(int timeout)
{
    if (!engineThread)
        return true;
    VLC::MediaPlayer *const player = vlcMediaPlayer;
    VLC::MediaList *const list = vlcMediaList;
    VLC::Instance *const instance = vlcInstance;
    EventManager *const events = eventManager;
    Renderer *const pictures = renderer;
    const VLC::Media reading = playlistReader ? playlistReader->opening() : VLC::Media();
    const std::shared_ptr<EngineState> state = engineState;
    engineThread->post([=] {
        // None of the engine's readings is still going on when its media,
        // list and player go: its tag readers would be left working on what
        // is gone.
        if (events) {
            if (reading.isValid())
                events->awaitReading(reading);
            const int unfinished = events->stopReadings(EventManager::readingStopTimeout);
            if (unfinished > 0)
                qDebug().noquote() << QStringLiteral("%1 media still being read at the end").arg(unfinished);
        }
        state->prepared.clear();
        delete list;
        if (player) {
            player->stop();
            if (pictures)
                pictures->detachVlcMediaPlayer(player);
            delete player;
        }
        delete instance;
    });
    return engineThread->finish(timeout);
}

} // namespace Korvo
