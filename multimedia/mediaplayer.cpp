#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "mediaplayereventmanager_p.h"
#include "currententry.h"
#include "enginethread.h"
#include "posttarget.h"
#include "qmlmultimedia_plugin.h"
#include "playlist/medialocation.h"
#include "playlist/playlistreader.h"
#include "tracks/trackmodel.h"
#include "video/mediaplayerrenderer_p.h"
#include "video/videocontrol.h"

#include "vlc/instance.h"
#include "vlc/media.h"
#include "vlc/medialist.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

#include <exception>
#include <string>

namespace Korvo {

// Engine texts and locations

VLC::Media MediaPlayerPrivate::mediaFromText(VLC::Instance &instance, const QString &text,
                                             VLC::Media::FromType type)
{
    return VLC::Media(instance, text.toStdString(), type);
}

VLC::Media MediaPlayerPrivate::entryFromText(const QString &text, int index, bool playFirst)
{
    const MediaLocation::Source source = MediaLocation::sourceFromText(text);
    switch (source.type) {
    case MediaLocation::Source::File:
        return mediaFromText(*vlcInstance, source.location, VLC::Media::FromPath);
    case MediaLocation::Source::Address:
        return mediaFromText(*vlcInstance, source.location, VLC::Media::FromLocation);
    case MediaLocation::Source::Playlist:
        readPlaylist(source.location, index, playFirst);
        break;
    case MediaLocation::Source::Refused:
        if (!source.reason.isEmpty())
            refuseSource(source.location, source.reason);
        break;
    }
    return VLC::Media();
}

QString MediaPlayerPrivate::fromEngineText(const std::string &text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

QString MediaPlayerPrivate::sourceText(const VLC::Media &media)
{
    if (!media.isValid())
        return QString();
    const QUrl url(fromEngineText(media.mrl()));
    if (url.isLocalFile())
        return QDir::toNativeSeparators(url.toLocalFile());
    return MediaLocation::withoutCredentials(url).toString();
}

bool MediaPlayerPrivate::sameSource(const QString &text, const QString &current)
{
    if (text == current)
        return true;
    const QUrl url(text);
    if (url.isLocalFile())
        return QDir::toNativeSeparators(url.toLocalFile()) == current;
    // The current address reads without its user name and password.
    return !url.userInfo().isEmpty() && MediaLocation::withoutCredentials(url).toString() == current;
}

// MediaPlayerPrivate

MediaPlayerPrivate::MediaPlayerPrivate() = default;

void MediaPlayerPrivate::initialize()
{
    Q_Q(MediaPlayer);

    postTarget = std::make_shared<PostTarget>(q);
    engineState = std::make_shared<EngineState>();
    engineThread = new EngineThread;
    eventManager = new EventManager(q, postTarget);
    // Every stream starts at the item's level and mute, not at one the sound
    // server restores for it.
    eventManager->setWantedAudio(requestedVolume, requestedMute);
    renderer = new Renderer(q, postTarget);
    currentEntry = new CurrentEntry(q);
    // Before anything that may fail: an item without an engine has them too.
    chapterControl = new ChapterControl(q);
    playbackControl = new PlaybackControl(q);
    video = new VideoControl(q);
    audioTracks = new TrackModel(TrackModel::Audio, q);
    subtitleTracks = new TrackModel(TrackModel::Subtitle, q);
    playlistModel = new PlaylistModel(q);
    order = new PlaybackOrder(q);

    static const std::string deinterlaceArgument = std::string("--deinterlace-mode=") + deinterlaceMethod;
    static const char *const arguments[] = {
        "--no-video-title-show",
        "--no-snapshot-preview",
        "--no-osd",
        "--no-playlist-cork",
        "--no-interact",
        "-I",
        "dummy",
        "--ignore-config",
        "--no-media-library",
        "--no-stats",
        "--vout=dummy",
        "--verbose=0",
        // A picture larger than the screen is scaled down once, in the
        // engine's converter: bilinear, not its default bicubic, which costs
        // more and is filtered away by the drawing's own scaling.
        "--swscale-mode=1",
        // Whenever the engine deinterlaces (by default only video flagged
        // interlaced), one picture per field, so motion stays as smooth.
        deinterlaceArgument.c_str(),
    };
    vlcInstance = new VLC::Instance(int(sizeof(arguments) / sizeof(arguments[0])), arguments);
    // The sound server and the desktop's mixer show the application, not the engine.
    const QString version = QCoreApplication::applicationVersion();
    const QString appId = QGuiApplication::desktopFileName();
    const QString http = QCoreApplication::applicationName().remove(QLatin1Char(' ')) + QLatin1Char('/') + version;
    vlcInstance->setUserAgent(QGuiApplication::applicationDisplayName().toStdString(), http.toStdString());
    if (!appId.isEmpty())
        vlcInstance->setAppId(appId.toStdString(), version.toStdString(), appId.toStdString());

    vlcMediaPlayer = new VLC::MediaPlayer(*vlcInstance);
    vlcMediaPlayer->setKeyInput(false);
    vlcMediaPlayer->setMouseInput(false);
    eventManager->attachVlcMediaPlayer(vlcMediaPlayer);
    renderer->attachVlcMediaPlayer(vlcMediaPlayer);
    followSubtitleFiles();

    vlcMediaList = new VLC::MediaList(*vlcInstance);
    eventManager->attachVlcMediaList(vlcMediaList);
}

void MediaPlayerPrivate::terminate()
{
    // Nothing of ours is called by the engine once it is told to let go:
    // our handlers go here, on the GUI thread, before the engine thread
    // stops and releases what remains.
    if (eventManager) {
        eventManager->cancelParseWaits();
        eventManager->detachVlcMediaPlayer();
    }
    subtitleTrackFiles.detachVlcMediaPlayer();
    failedEntries.clear();
    retriedEntries.clear();
    waitingChanges.clear();
    currentMedia = VLC::Media();
    if (releaseEngine(releaseTimeout)) {
        delete playlistReader;
        delete renderer;
        delete eventManager;
    } else {
        // Left to the engine, which may still call them: nothing they do
        // reaches the item any more, and the process ends without waiting
        // for the engine (see Korvo::Multimedia::engineReleased()).
        qDebug().noquote() << QStringLiteral("The media engine did not stop in time");
        if (playlistReader)
            playlistReader->setParent(nullptr);
        Multimedia::markEngineStuck();
    }
    if (postTarget)
        postTarget->clear();
    delete engineThread;
    engineThread = nullptr;
    playlistReader = nullptr;
    renderer = nullptr;
    eventManager = nullptr;
    vlcMediaList = nullptr;
    vlcMediaPlayer = nullptr;
    vlcInstance = nullptr;
}

void MediaPlayerPrivate::play()
{
    if (waitForPlaylist([this] { play(); }))
        return;
    if (!vlcMediaPlayer || !vlcMediaList || vlcMediaList->count() == 0)
        return;
    pausedSeekTime = -1;
    forgetCue();
    // Resumes or starts again what is current; after the end of the list,
    // or without a current entry, the list starts over.
    if (currentMedia.isValid() && !order->isFinished()) {
        resumeMedia();
        return;
    }
    playIndex(order->follow(PlaybackOrder::Start, currentIndex(), playlistCount()));
}

void MediaPlayerPrivate::play(int index)
{
    if (waitForPlaylist([this, index] { play(index); }))
        return;
    if (!vlcMediaPlayer || !vlcMediaList || vlcMediaList->count() == 0)
        return;
    choose(index);
}

void MediaPlayerPrivate::play(const QString &source)
{
    if (!vlcInstance || !vlcMediaList)
        return;
    if (waitForPlaylist([this, source] { play(source); }))
        return;

    const VLC::Media media = entryFromText(source, vlcMediaList->count(), true);
    if (!media.isValid())
        return;

    vlcMediaList->lock();
    const int count = vlcMediaList->count();
    vlcMediaList->unlock();
    insertEntry(media, count);
    const int index = playlistModel->indexOf(media);
    if (index >= 0)
        choose(index);
}

void MediaPlayerPrivate::pause()
{
    pausedSeekTime = -1;
    if (!vlcMediaPlayer || !vlcMediaList || !isUnderway())
        return;
    if (!isChanging() && vlcMediaPlayer->state() == libvlc_Playing) {
        vlcMediaPlayer->setPause(true);
        return;
    }
    // Once the entry under way has begun to play.
    pauseWaiting = true;
    postNotification(&MediaPlayer::playingChanged);
}

void MediaPlayerPrivate::stop()
{
    pausedSeekTime = -1;
    stopMedia();
}

bool MediaPlayerPrivate::next()
{
    pausedSeekTime = -1;
    if (!vlcMediaPlayer || !vlcMediaList)
        return false;
    return playIndex(order->follow(PlaybackOrder::Next, currentIndex(), playlistCount()));
}

bool MediaPlayerPrivate::previous()
{
    pausedSeekTime = -1;
    if (!vlcMediaPlayer || !vlcMediaList)
        return false;
    return playIndex(order->follow(PlaybackOrder::Previous, currentIndex(), playlistCount()));
}

qint64 MediaPlayerPrivate::time() const
{
    if (!vlcMediaPlayer)
        return 0;
    const bool cued = cuedMedia.isValid() && currentMedia.get() == cuedMedia.get();
    // The entry asked for starts at its top, or where it was cued.
    if (isChanging())
        return lastRequest == Request::Cue && cued ? cuedTime : 0;
    if (pausedSeekTime >= 0 && !vlcMediaPlayer->isPlaying())
        return pausedSeekTime;
    if (cued && !vlcMediaPlayer->isPlaying())
        return cuedTime;
    return qMax<qint64>(0, vlcMediaPlayer->time());
}

bool MediaPlayerPrivate::setTime(qint64 time)
{
    if (!vlcMediaPlayer || !currentMedia.isValid() || isChanging() || !isSeekable())
        return false;

    forgetCue();
    noteSeek(time);
    // Playing, or opening or filling its buffer to play: no picture step.
    if (isUnderway()) {
        // The engine resumes at the key frame after the sought time; starting
        // a little early lands playback where the user pointed.
        pausedSeekTime = -1;
        vlcMediaPlayer->setTime(qMax<qint64>(0, time - 500));
    } else {
        pausedSeekTime = time;
        vlcMediaPlayer->setTime(time);
        vlcMediaPlayer->nextFrame();
    }
    return true;
}

qint64 MediaPlayerPrivate::duration() const
{
    if (!vlcMediaPlayer)
        return 0;
    if (!currentMedia.isValid() || playbackControl->isLive())
        return 0;
    return qMax<qint64>(0, currentMedia.duration());
}

bool MediaPlayerPrivate::isSeekable() const
{
    if (!vlcMediaPlayer || !currentMedia.isValid() || isChanging() || playbackControl->isLive())
        return false;
    return vlcMediaPlayer->isSeekable();
}

bool MediaPlayerPrivate::isPlaying() const
{
    if (!vlcMediaPlayer)
        return false;
    // Playing once the engine plays what was asked for: not while it stops
    // or changes entries, however long that takes.
    if (pauseWaiting || isChanging())
        return false;
    return vlcMediaPlayer->isPlaying();
}

MediaPlayer::MediaPlaybackMode MediaPlayerPrivate::playbackMode() const
{
    return order ? MediaPlayer::MediaPlaybackMode(order->mode()) : MediaPlayer::Loop;
}

bool MediaPlayerPrivate::setPlaybackMode(const MediaPlayer::MediaPlaybackMode &mode)
{
    if (!vlcMediaPlayer || !order)
        return false;
    return order->setMode(mode);
}

QString MediaPlayerPrivate::title() const
{
    if (!vlcMediaPlayer || !currentMedia.isValid())
        return QString();
    return entryTitle(currentMedia);
}

void MediaPlayerPrivate::handleMediaChanged()
{
    if (!vlcMediaPlayer)
        return;
    // An engine's change that came after the item's own stands for it.
    VLC::Media media = currentMedia;
    if (!media.isValid())
        return;

    videoSize = QSize();
    pausedSeekTime = -1;
    Q_EMIT currentEntry->changed();
    if (!eventManager)
        return;

    // The notifications show meta-data: they go out once the engine has read
    // it, or after the time-out, while the window goes on drawing.
    Q_Q(MediaPlayer);
    MediaPlayer *const item = q;
    eventManager->whenParsed(media, EventManager::parseTimeout, [item, media] {
        MediaPlayerPrivate *const d = MediaPlayerPrivate::get(item);
        // A media that is no longer current has a refresh of its own coming.
        if (!d->vlcMediaPlayer || d->currentMedia.get() != media.get())
            return;
        d->postMediaNotifications(media);
    }, [item, media] {
        // Read after the time-out: what the reading brings.
        MediaPlayerPrivate *const d = MediaPlayerPrivate::get(item);
        if (!d->vlcMediaPlayer || d->currentMedia.get() != media.get())
            return;
        d->postNotification(&MediaPlayer::titleChanged);
        d->postNotification(&MediaPlayer::durationChanged);
        d->postMetaNotifications();
    });
}

void MediaPlayerPrivate::postMediaNotifications(const VLC::Media &media)
{
    postNotification(&MediaPlayer::sourceChanged);
    postNotification(&MediaPlayer::titleChanged);
    postNotification(&MediaPlayer::timeChanged);
    postNotification(&MediaPlayer::durationChanged);
    postNotification(&MediaPlayer::seekableChanged);
    postNotification(&MediaPlayer::audioTrackChanged);
    postNotification(&MediaPlayer::availableAudioTracksChanged);
    postNotification(&MediaPlayer::subtitlesChanged);
    postNotification(&MediaPlayer::availableSubtitlesChanged);
    if (eventManager)
        eventManager->watchVlcMedia(media);
    postMetaNotifications();
    Q_EMIT currentEntry->opened();
}

void MediaPlayerPrivate::postNotification(void (MediaPlayer::*signal)())
{
    Q_Q(MediaPlayer);
    // The signal runs later, from the event loop of the item's thread, and is discarded if the
    // item is destroyed before. It must have no arguments, as none are supplied.
    QMetaObject::invokeMethod(q, signal, Qt::QueuedConnection);
}

QString MediaPlayerPrivate::artist() const
{
    if (!vlcMediaPlayer || !currentMedia.isValid())
        return QString();
    return fromEngineText(currentMedia.meta(libvlc_meta_Artist));
}

QString MediaPlayerPrivate::album() const
{
    if (!vlcMediaPlayer || !currentMedia.isValid())
        return QString();
    return fromEngineText(currentMedia.meta(libvlc_meta_Album));
}

QString MediaPlayerPrivate::artworkUrl() const
{
    if (!vlcMediaPlayer || !currentMedia.isValid())
        return QString();
    const QString url = fromEngineText(currentMedia.meta(libvlc_meta_ArtworkURL));
    // Pictures still inside the media ("attachment://") cannot be shown by
    // anyone else; the engine replaces them by a cached file once it plays.
    if (url.startsWith(QLatin1String("attachment://")))
        return QString();
    return url;
}

bool MediaPlayerPrivate::hasVideo() const
{
    return vlcMediaPlayer && currentMedia.isValid() && !isChanging() && vlcMediaPlayer->hasVideoOutput();
}

void MediaPlayerPrivate::postMetaNotifications()
{
    // A new stream may be a picture's: the video output about to start
    // takes its shape from here.
    if (renderer && currentMedia.isValid() && !isChanging())
        renderer->setVideoTracks(currentMedia.videoTracks());
    postNotification(&MediaPlayer::artistChanged);
    postNotification(&MediaPlayer::albumChanged);
    postNotification(&MediaPlayer::artworkUrlChanged);
    if (video)
        QMetaObject::invokeMethod(video, &VideoControl::hasVideoChanged, Qt::QueuedConnection);
}

// MediaPlayer

MediaPlayer::MediaPlayer(QQuickItem *parent)
    : QQuickPaintedItem(*new MediaPlayerPrivate, parent)
{
    Q_D(MediaPlayer);
    // Qt's QML engine is not exception safe: a refused engine object leaves
    // an item without an engine, whose reads are empty and operations inert.
    try {
        d->initialize();
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("The media engine could not start: %1")
                                  .arg(QString::fromLocal8Bit(error.what()));
        // Frees what was built before the exception and leaves the pointers null.
        d->terminate();
    }
}

// The engine is taken down here, while the item is still whole; the private object itself is
// deleted later, by QObject's destructor.
MediaPlayer::~MediaPlayer()
{
    Q_D(MediaPlayer);
    d->terminate();
}

QString MediaPlayer::title() const
{
    Q_D(const MediaPlayer);
    return d->title();
}

qint64 MediaPlayer::time() const
{
    Q_D(const MediaPlayer);
    return d->time();
}

void MediaPlayer::setTime(qint64 time)
{
    Q_D(MediaPlayer);
    // Before the engine knows the length (or where it never does), only the
    // start bounds a seek.
    const qint64 length = duration();
    time = length > 0 ? qBound<qint64>(0, time, length) : qMax<qint64>(0, time);
    if (time == this->time())
        return;
    if (d->setTime(time))
        Q_EMIT timeChanged();
}

qint64 MediaPlayer::duration() const
{
    Q_D(const MediaPlayer);
    return d->duration();
}

bool MediaPlayer::isSeekable() const
{
    Q_D(const MediaPlayer);
    return d->isSeekable();
}

MediaPlayer::MediaPlaybackMode MediaPlayer::playbackMode() const
{
    Q_D(const MediaPlayer);
    return d->playbackMode();
}

void MediaPlayer::setPlaybackMode(const MediaPlaybackMode &mode)
{
    Q_D(MediaPlayer);
    if (d->setPlaybackMode(mode))
        Q_EMIT playbackModeChanged();
}

bool MediaPlayer::isPlaying() const
{
    Q_D(const MediaPlayer);
    return d->isPlaying();
}

bool MediaPlayer::isPaused() const
{
    Q_D(const MediaPlayer);
    return d->engine() && !d->isChanging() && d->engine()->state() == libvlc_Paused;
}

void MediaPlayer::play(const QString &source)
{
    Q_D(MediaPlayer);
    if (source.isEmpty() || MediaPlayerPrivate::sameSource(source, this->source()))
        return;
    d->forgetFailures();
    d->play(source);
}

void MediaPlayer::play(int index)
{
    Q_D(MediaPlayer);
    d->forgetFailures();
    d->play(index);
}

void MediaPlayer::play()
{
    Q_D(MediaPlayer);
    d->forgetFailures();
    d->play();
}

void MediaPlayer::pause()
{
    Q_D(MediaPlayer);
    d->pause();
}

void MediaPlayer::stop()
{
    Q_D(MediaPlayer);
    d->stop();
}

void MediaPlayer::cleanup()
{
    Q_D(MediaPlayer);
    d->forgetCue();
    d->clearMedia();

    d->postNotification(&MediaPlayer::sourceChanged);
    d->postNotification(&MediaPlayer::titleChanged);
    d->postNotification(&MediaPlayer::timeChanged);
    d->postNotification(&MediaPlayer::durationChanged);
    d->postNotification(&MediaPlayer::seekableChanged);
    d->postNotification(&MediaPlayer::audioTrackChanged);
    d->postNotification(&MediaPlayer::availableAudioTracksChanged);
    d->postNotification(&MediaPlayer::subtitlesChanged);
    d->postNotification(&MediaPlayer::availableSubtitlesChanged);
    d->postNotification(&MediaPlayer::playingChanged);
    d->postMetaNotifications();
    Q_EMIT d->entry()->closed();
}

void MediaPlayer::next()
{
    Q_D(MediaPlayer);
    d->next();
}

void MediaPlayer::previous()
{
    Q_D(MediaPlayer);
    d->previous();
}

QString MediaPlayer::artist() const
{
    Q_D(const MediaPlayer);
    return d->artist();
}

QString MediaPlayer::album() const
{
    Q_D(const MediaPlayer);
    return d->album();
}

QString MediaPlayer::artworkUrl() const
{
    Q_D(const MediaPlayer);
    return d->artworkUrl();
}

VideoControl *MediaPlayer::video() const
{
    Q_D(const MediaPlayer);
    return d->videoControl();
}

ChapterControl *MediaPlayer::chapters() const
{
    Q_D(const MediaPlayer);
    return d->chapters();
}

PlaybackControl *MediaPlayer::playback() const
{
    Q_D(const MediaPlayer);
    return d->playbackControls();
}

// QQuickPaintedItem declares this pure virtual, so it must exist for the item to be created.
void MediaPlayer::paint(QPainter *painter)
{
    // Pictures are drawn by the item's own scene-graph node.
    Q_UNUSED(painter);
}

// Replaces the base class's version, the one that would call paint(). Qt calls it on the render
// thread while the GUI thread is held, which allows it to read the item's state; `oldNode` is what
// the last call returned, null at first.
QSGNode *MediaPlayer::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    Q_UNUSED(data);
    Q_D(MediaPlayer);
    return d->updatePictureNode(oldNode);
}

} // namespace Korvo
