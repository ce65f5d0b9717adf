#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/instance.h"
#include "vlc/media.h"
#include "vlc/medialist.h"
#include "vlc/medialistplayer.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>

#include <exception>

namespace Korvo {

namespace {

VLC::Media mediaFromText(VLC::Instance &instance, const QString &text, VLC::Media::FromType type)
{
    return VLC::Media(instance, text.toStdString(), type);
}

QString fromEngineText(const std::string &text)
{
    return QString::fromUtf8(text.data(), int(text.size()));
}

// What the item shows of an engine location: a local file as a native path,
// anything else as its URL.
QString sourceText(const VLC::Media &media)
{
    if (!media.isValid())
        return QString();
    const QUrl url(fromEngineText(media.mrl()));
    if (url.isLocalFile())
        return QDir::toNativeSeparators(url.toLocalFile());
    return url.toString();
}

// A text that carries no scheme is a file path (relative ones are the
// engine's to resolve against the working directory, as a shell does).
bool isPathText(const QUrl &url)
{
    if (url.scheme().isEmpty())
        return true;
#ifdef Q_OS_WIN
    // "C:/Videos/a.mkv" parses as a URL with the scheme "c".
    if (url.scheme().size() == 1)
        return true;
#endif
    return false;
}

libvlc_playback_mode_t enginePlaybackMode(MediaPlayer::MediaPlaybackMode mode)
{
    switch (mode) {
    case MediaPlayer::Loop:
        return libvlc_playback_mode_loop;
    case MediaPlayer::Sequential:
        return libvlc_playback_mode_default;
    case MediaPlayer::Repeat:
        break;
    }
    return libvlc_playback_mode_repeat;
}

// A file URL names the same source as its native path.
bool sameSource(const QString &text, const QString &current)
{
    if (text == current)
        return true;
    const QUrl url(text);
    return url.isLocalFile() && QDir::toNativeSeparators(url.toLocalFile()) == current;
}

} // namespace

// MediaPlayerPrivate

MediaPlayerPrivate::MediaPlayerPrivate()
    : currentPlaybackMode(MediaPlayer::Loop)
    , eventManager(nullptr)
    , renderer(nullptr)
    , vlcInstance(nullptr)
    , vlcMediaPlayer(nullptr)
    , vlcMediaList(nullptr)
    , vlcMediaListPlayer(nullptr)
{
}

void MediaPlayerPrivate::initialize()
{
    Q_Q(MediaPlayer);

    eventManager = new EventManager(q);
    renderer = new Renderer(q);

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

    vlcMediaListPlayer = new VLC::MediaListPlayer(*vlcInstance);
    vlcMediaListPlayer->setMediaList(*vlcMediaList);
    vlcMediaListPlayer->setMediaPlayer(*vlcMediaPlayer);
    eventManager->attachVlcMediaListPlayer(vlcMediaListPlayer);

    currentPlaybackMode = MediaPlayer::Loop;
    vlcMediaListPlayer->setPlaybackMode(libvlc_playback_mode_loop);
}

void MediaPlayerPrivate::terminate()
{
    // Nothing waits for the engine's readings once the engine goes.
    if (eventManager)
        eventManager->cancelParseWaits();
    if (vlcMediaListPlayer) {
        vlcMediaListPlayer->stop();
        delete vlcMediaListPlayer;
        vlcMediaListPlayer = nullptr;
    }
    if (vlcMediaList) {
        delete vlcMediaList;
        vlcMediaList = nullptr;
    }
    if (vlcMediaPlayer) {
        vlcMediaPlayer->stop();
        if (eventManager)
            eventManager->detachVlcMediaPlayer();
        subtitleTrackFiles.detachVlcMediaPlayer();
        if (renderer)
            renderer->detachVlcMediaPlayer(vlcMediaPlayer);
        delete vlcMediaPlayer;
        vlcMediaPlayer = nullptr;
    }
    if (vlcInstance) {
        delete vlcInstance;
        vlcInstance = nullptr;
    }
    if (renderer) {
        delete renderer;
        renderer = nullptr;
    }
    if (eventManager) {
        delete eventManager;
        eventManager = nullptr;
    }
}

void MediaPlayerPrivate::play()
{
    pausedSeekTime = -1;
    if (vlcMediaPlayer && vlcMediaList && vlcMediaList->count() > 0 && vlcMediaListPlayer)
        vlcMediaListPlayer->play();
}

void MediaPlayerPrivate::play(int index)
{
    pausedSeekTime = -1;
    if (vlcMediaPlayer && vlcMediaList && vlcMediaList->count() > 0 && vlcMediaListPlayer)
        vlcMediaListPlayer->playItemAtIndex(index);
}

void MediaPlayerPrivate::play(const QString &source)
{
    if (!vlcInstance || !vlcMediaList || !vlcMediaListPlayer)
        return;

    const QUrl url(source);
    const QString path = url.isLocalFile() ? url.toLocalFile() : source;
    if (refuseMissingFile(path))
        return;

    const VLC::Media media = mediaFromText(*vlcInstance, QDir::toNativeSeparators(path),
                                           VLC::Media::FromPath);
    if (!media.isValid())
        return;
    attachSubtitleFiles(media, path);

    vlcMediaList->lock();
    const bool added = vlcMediaList->addMedia(media);
    const int index = added ? vlcMediaList->indexOfItem(media) : -1;
    vlcMediaList->unlock();

    if (added && index >= 0) {
        pausedSeekTime = -1;
        vlcMediaListPlayer->playItemAtIndex(index);
    }
}

void MediaPlayerPrivate::pause()
{
    pausedSeekTime = -1;
    if (vlcMediaPlayer && vlcMediaList && vlcMediaListPlayer && vlcMediaListPlayer->isPlaying())
        vlcMediaListPlayer->pause();
}

void MediaPlayerPrivate::stop()
{
    pausedSeekTime = -1;
    if (vlcMediaPlayer && vlcMediaPlayer->media().isValid())
        vlcMediaPlayer->stop();
}

bool MediaPlayerPrivate::next()
{
    pausedSeekTime = -1;
    return vlcMediaListPlayer && vlcMediaListPlayer->next();
}

bool MediaPlayerPrivate::previous()
{
    pausedSeekTime = -1;
    return vlcMediaListPlayer && vlcMediaListPlayer->previous();
}

qint64 MediaPlayerPrivate::time() const
{
    if (!vlcMediaPlayer)
        return 0;
    if (pausedSeekTime >= 0 && !vlcMediaPlayer->isPlaying())
        return pausedSeekTime;
    return qMax<qint64>(0, vlcMediaPlayer->time());
}

bool MediaPlayerPrivate::setTime(qint64 time)
{
    if (!vlcMediaPlayer || !vlcMediaPlayer->media().isValid() || !vlcMediaPlayer->isSeekable())
        return false;

    if (vlcMediaPlayer->isPlaying()) {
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
    const VLC::Media media = vlcMediaPlayer->media();
    if (!media.isValid())
        return 0;
    return qMax<qint64>(0, media.duration());
}

bool MediaPlayerPrivate::isSeekable() const
{
    if (!vlcMediaPlayer || !vlcMediaPlayer->media().isValid())
        return false;
    return vlcMediaPlayer->isSeekable();
}

bool MediaPlayerPrivate::isPlaying() const
{
    return vlcMediaPlayer && vlcMediaPlayer->isPlaying();
}

int MediaPlayerPrivate::volume() const
{
    if (!vlcMediaPlayer)
        return 0;
    // Without a stream the engine reads 0 or nothing; the next stream plays
    // at the chosen level, so that is what the item reports.
    if (audioOutputLive) {
        const int volume = vlcMediaPlayer->volume();
        if (volume >= 0)
            return volume;
    }
    return requestedVolume;
}

bool MediaPlayerPrivate::setVolume(int volume)
{
    if (!vlcMediaPlayer)
        return false;
    requestedVolume = volume;
    if (eventManager)
        eventManager->setWantedAudio(requestedVolume, requestedMute);
    // Harmless without a stream; a stream being set up takes it at once.
    vlcMediaPlayer->setVolume(volume);
    return true;
}

bool MediaPlayerPrivate::isMuted() const
{
    if (!vlcMediaPlayer)
        return false;
    if (audioOutputLive) {
        const int mute = vlcMediaPlayer->mute();
        if (mute >= 0)
            return mute == 1;
    }
    return requestedMute;
}

void MediaPlayerPrivate::setMuted(bool muted)
{
    if (!vlcMediaPlayer)
        return;
    requestedMute = muted;
    if (eventManager)
        eventManager->setWantedAudio(requestedVolume, requestedMute);
    // An output that exists, even one that has not reported its stream yet,
    // takes the change and reports it; without one, nothing would.
    const int engineMute = vlcMediaPlayer->mute();
    if (engineMute >= 0 && (engineMute == 1) != muted) {
        vlcMediaPlayer->setMute(muted);
        return;
    }
    postNotification(&MediaPlayer::mutedChanged);
}

void MediaPlayerPrivate::handleAudioOutputVolume()
{
    Q_Q(MediaPlayer);
    if (!vlcMediaPlayer)
        return;
    const int volume = vlcMediaPlayer->volume();
    if (volume < 0) {
        handleAudioOutputGone();
        return;
    }
    if (!audioOutputLive) {
        // A new stream starts at the sound server's level: give it the
        // user's, and go on showing that until the stream reports it (once:
        // a level the server rounds differently is taken as it comes).
        if ((vlcMediaPlayer->mute() == 1) != requestedMute)
            vlcMediaPlayer->setMute(requestedMute);
        if (volume != requestedVolume && !audioOutputVolumeApplied) {
            audioOutputVolumeApplied = true;
            vlcMediaPlayer->setVolume(requestedVolume);
            return;
        }
        audioOutputLive = true;
    }
    Q_EMIT q->volumeChanged();
}

void MediaPlayerPrivate::handleAudioOutputGone()
{
    Q_Q(MediaPlayer);
    audioOutputVolumeApplied = false;
    if (!audioOutputLive)
        return;
    const int volumeBefore = volume();
    const bool mutedBefore = isMuted();
    audioOutputLive = false;
    if (volume() != volumeBefore)
        Q_EMIT q->volumeChanged();
    if (isMuted() != mutedBefore)
        Q_EMIT q->mutedChanged();
}

MediaPlayer::MediaPlaybackMode MediaPlayerPrivate::playbackMode() const
{
    return currentPlaybackMode;
}

bool MediaPlayerPrivate::setPlaybackMode(const MediaPlayer::MediaPlaybackMode &mode)
{
    if (!vlcMediaListPlayer || mode == currentPlaybackMode)
        return false;
    currentPlaybackMode = mode;
    vlcMediaListPlayer->setPlaybackMode(enginePlaybackMode(mode));
    return true;
}

QStringList MediaPlayerPrivate::playlist() const
{
    QStringList titles;
    if (!vlcMediaList)
        return titles;
    for (int index = 0; index < vlcMediaList->count(); ++index)
        titles.append(fromEngineText(vlcMediaList->itemAtIndex(index).meta(libvlc_meta_Title)));
    return titles;
}

QString MediaPlayerPrivate::source() const
{
    if (!vlcMediaPlayer)
        return QString();
    return sourceText(vlcMediaPlayer->media());
}

void MediaPlayerPrivate::setSource(const QString &source)
{
    play(source);
}

QString MediaPlayerPrivate::title() const
{
    if (!vlcMediaPlayer)
        return QString();
    return fromEngineText(vlcMediaPlayer->media().meta(libvlc_meta_Title));
}

void MediaPlayerPrivate::insertMedia(const QString &source, int index)
{
    if (!vlcInstance || !vlcMediaList)
        return;

    const QUrl url(source);
    if (!url.isValid())
        return;

    const bool local = url.isLocalFile() || isPathText(url);
    const QString path = url.isLocalFile() ? url.toLocalFile() : source;
    if (local && refuseMissingFile(path))
        return;

    const VLC::Media media = local
                                 ? mediaFromText(*vlcInstance, QDir::toNativeSeparators(path),
                                                 VLC::Media::FromPath)
                                 : mediaFromText(*vlcInstance, url.toString(), VLC::Media::FromLocation);
    if (!media.isValid())
        return;
    if (local)
        attachSubtitleFiles(media, path);

    vlcMediaList->lock();
    // A position past the end appends: the engine's own insertion does not
    // check it.
    vlcMediaList->insertMedia(media, qMin(index, vlcMediaList->count()));
    vlcMediaList->unlock();
}

void MediaPlayerPrivate::appendMedia(const QString &source)
{
    if (!vlcMediaList)
        return;
    vlcMediaList->lock();
    const int count = vlcMediaList->count();
    vlcMediaList->unlock();
    insertMedia(source, count);
}

void MediaPlayerPrivate::removeMediaAt(int index)
{
    if (!vlcMediaList)
        return;
    vlcMediaList->lock();
    vlcMediaList->removeIndex(index);
    vlcMediaList->unlock();
}

QStringList MediaPlayerPrivate::availableAudioTracks() const
{
    QStringList names;
    if (!vlcMediaPlayer)
        return names;
    for (const VLC::TrackDescription &track : vlcMediaPlayer->audioTrackDescription())
        names.append(fromEngineText(track.name()));
    return names;
}

int MediaPlayerPrivate::audioTrack() const
{
    if (!vlcMediaPlayer)
        return -1;
    for (int position = 0; position < vlcMediaPlayer->audioTrackCount(); ++position) {
        const std::vector<VLC::TrackDescription> tracks = vlcMediaPlayer->audioTrackDescription();
        if (size_t(position) >= tracks.size())
            return -1;
        if (tracks[size_t(position)].id() == vlcMediaPlayer->audioTrack())
            return position;
    }
    return -1;
}

bool MediaPlayerPrivate::setAudioTrack(int index)
{
    if (!vlcMediaPlayer || index < 0 || index >= vlcMediaPlayer->audioTrackCount())
        return false;
    const int selected = vlcMediaPlayer->audioTrack();
    const std::vector<VLC::TrackDescription> tracks = vlcMediaPlayer->audioTrackDescription();
    if (size_t(index) >= tracks.size())
        return false;
    const int id = tracks[size_t(index)].id();
    if (id == selected)
        return false;
    return vlcMediaPlayer->setAudioTrack(id);
}

bool MediaPlayerPrivate::addAudioTrack(const QString &uri, bool select)
{
    if (!vlcMediaPlayer)
        return false;
    return vlcMediaPlayer->addSlave(libvlc_media_slave_type_audio, uri.toStdString(), select);
}

QStringList MediaPlayerPrivate::availableSubtitles() const
{
    QStringList names;
    if (!vlcMediaPlayer)
        return names;
    for (const VLC::TrackDescription &track : vlcMediaPlayer->spuDescription())
        names.append(fromEngineText(track.name()));
    return names;
}

int MediaPlayerPrivate::subtitles() const
{
    if (!vlcMediaPlayer)
        return -1;
    for (int position = 0; position < vlcMediaPlayer->spuCount(); ++position) {
        const std::vector<VLC::TrackDescription> tracks = vlcMediaPlayer->spuDescription();
        if (size_t(position) >= tracks.size())
            return -1;
        if (tracks[size_t(position)].id() == vlcMediaPlayer->spu())
            return position;
    }
    return -1;
}

bool MediaPlayerPrivate::setSubtitles(int index)
{
    if (!vlcMediaPlayer || index < 0 || index >= vlcMediaPlayer->spuCount())
        return false;
    const int selected = vlcMediaPlayer->spu();
    const std::vector<VLC::TrackDescription> tracks = vlcMediaPlayer->spuDescription();
    if (size_t(index) >= tracks.size())
        return false;
    const int id = tracks[size_t(index)].id();
    if (id == selected)
        return false;
    return vlcMediaPlayer->setSpu(id);
}

bool MediaPlayerPrivate::addSubtitles(const QString &uri, bool select)
{
    if (!vlcMediaPlayer)
        return false;
    return vlcMediaPlayer->addSlave(libvlc_media_slave_type_subtitle, uri.toStdString(), select);
}

void MediaPlayerPrivate::handleMediaChanged()
{
    if (!vlcMediaPlayer)
        return;
    VLC::Media media = vlcMediaPlayer->media();
    if (!media.isValid())
        return;

    videoSize = QSize();
    pausedSeekTime = -1;
    if (!eventManager)
        return;

    // The notifications show meta-data: they go out once the engine has read
    // it, or after the time-out, while the window goes on drawing.
    Q_Q(MediaPlayer);
    MediaPlayer *const item = q;
    eventManager->whenParsed(media, EventManager::parseTimeout, [item, media] {
        MediaPlayerPrivate *const d = MediaPlayerPrivate::get(item);
        // A media that is no longer current has a refresh of its own coming.
        if (!d->vlcMediaPlayer || d->vlcMediaPlayer->media().get() != media.get())
            return;
        d->postMediaNotifications(media);
    }, [item, media] {
        // Read after the time-out: what the reading brings.
        MediaPlayerPrivate *const d = MediaPlayerPrivate::get(item);
        if (!d->vlcMediaPlayer || d->vlcMediaPlayer->media().get() != media.get())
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
    handlePlaybackOptionsOnMediaChange();
}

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

void MediaPlayerPrivate::postNotification(void (MediaPlayer::*signal)())
{
    Q_Q(MediaPlayer);
    QMetaObject::invokeMethod(q, signal, Qt::QueuedConnection);
}

QString MediaPlayerPrivate::artist() const
{
    if (!vlcMediaPlayer)
        return QString();
    return fromEngineText(vlcMediaPlayer->media().meta(libvlc_meta_Artist));
}

QString MediaPlayerPrivate::album() const
{
    if (!vlcMediaPlayer)
        return QString();
    return fromEngineText(vlcMediaPlayer->media().meta(libvlc_meta_Album));
}

QString MediaPlayerPrivate::artworkUrl() const
{
    if (!vlcMediaPlayer)
        return QString();
    const QString url = fromEngineText(vlcMediaPlayer->media().meta(libvlc_meta_ArtworkURL));
    // Pictures still inside the media ("attachment://") cannot be shown by
    // anyone else; the engine replaces them by a cached file once it plays.
    if (url.startsWith(QLatin1String("attachment://")))
        return QString();
    return url;
}

bool MediaPlayerPrivate::hasVideo() const
{
    return vlcMediaPlayer && vlcMediaPlayer->media().isValid()
        && libvlc_media_player_has_vout(vlcMediaPlayer->get()) > 0;
}

void MediaPlayerPrivate::postMetaNotifications()
{
    postNotification(&MediaPlayer::artistChanged);
    postNotification(&MediaPlayer::albumChanged);
    postNotification(&MediaPlayer::artworkUrlChanged);
    postNotification(&MediaPlayer::hasVideoChanged);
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
        d->terminate();
    }
}

MediaPlayer::~MediaPlayer()
{
    Q_D(MediaPlayer);
    d->terminate();
}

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
    if (sameSource(value, source()))
        return;
    d->forgetFailures();
    d->setSource(value);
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

int MediaPlayer::audioTrack() const
{
    Q_D(const MediaPlayer);
    return d->audioTrack();
}

void MediaPlayer::setAudioTrack(int index)
{
    Q_D(MediaPlayer);
    if (index == audioTrack())
        return;
    if (d->setAudioTrack(index))
        Q_EMIT audioTrackChanged();
}

QStringList MediaPlayer::availableAudioTracks() const
{
    Q_D(const MediaPlayer);
    return d->availableAudioTracks();
}

int MediaPlayer::subtitles() const
{
    Q_D(const MediaPlayer);
    return d->subtitles();
}

void MediaPlayer::setSubtitles(int index)
{
    Q_D(MediaPlayer);
    if (index == subtitles())
        return;
    if (d->setSubtitles(index))
        Q_EMIT subtitlesChanged();
}

QStringList MediaPlayer::availableSubtitles() const
{
    Q_D(const MediaPlayer);
    return d->availableSubtitles();
}

int MediaPlayer::volume() const
{
    Q_D(const MediaPlayer);
    return d->volume();
}

void MediaPlayer::setVolume(int volume)
{
    Q_D(MediaPlayer);
    volume = qBound(0, volume, 100);
    if (volume == this->volume())
        return;
    if (d->setVolume(volume))
        Q_EMIT volumeChanged();
}

bool MediaPlayer::isMuted() const
{
    Q_D(const MediaPlayer);
    return d->isMuted();
}

void MediaPlayer::setMuted(bool muted)
{
    Q_D(MediaPlayer);
    if (muted == isMuted())
        return;
    d->setMuted(muted);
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
    return d->vlcMediaPlayer && d->vlcMediaPlayer->state() == libvlc_Paused;
}

void MediaPlayer::addAudioTrack(const QString &filePath, bool select)
{
    Q_D(MediaPlayer);
    const QUrl url(filePath);
    if (!url.isLocalFile())
        return;
    // The engine takes a file URL: percent-encoded, with forward slashes.
    if (!d->addAudioTrack(QUrl::fromLocalFile(url.toLocalFile()).toString(QUrl::FullyEncoded), select))
        return;
    // The engine opens the file on its own threads: the lists are re-read
    // once it had a moment for it, without holding up the window.
    QTimer::singleShot(MediaPlayerPrivate::externalTrackDelay, this, [this, select] {
        Q_EMIT availableAudioTracksChanged();
        if (select)
            Q_EMIT audioTrackChanged();
    });
}

void MediaPlayer::addSubtitles(const QString &filePath, bool select)
{
    Q_D(MediaPlayer);
    const QUrl url(filePath);
    if (!url.isLocalFile())
        return;
    // A file the media already has is not added twice: chosen again, it is
    // selected.
    const int loaded = d->subtitlesFromFile(url.toLocalFile());
    if (loaded >= 0) {
        if (select)
            setSubtitles(loaded);
        return;
    }
    if (!d->addSubtitles(url.toString(), select))
        return;
    QTimer::singleShot(MediaPlayerPrivate::externalTrackDelay, this, [this, select] {
        Q_EMIT availableSubtitlesChanged();
        if (select)
            Q_EMIT subtitlesChanged();
    });
}

void MediaPlayer::play(const QString &source)
{
    Q_D(MediaPlayer);
    if (source.isEmpty() || sameSource(source, this->source()))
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
    if (d->vlcMediaListPlayer)
        d->vlcMediaListPlayer->stop();
    if (d->vlcMediaPlayer)
        d->vlcMediaPlayer->setMedia(nullptr);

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
    if (source.isEmpty() || index < 0)
        return;
    d->insertMedia(source, index);
}

void MediaPlayer::removeMediaAt(int index)
{
    Q_D(MediaPlayer);
    d->removeMediaAt(index);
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

bool MediaPlayer::hasVideo() const
{
    Q_D(const MediaPlayer);
    return d->hasVideo();
}

void MediaPlayer::paint(QPainter *painter)
{
    // Pictures are drawn by the item's own scene-graph node.
    Q_UNUSED(painter);
}

QSGNode *MediaPlayer::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data)
{
    Q_UNUSED(data);
    Q_D(MediaPlayer);
    return d->updatePictureNode(oldNode);
}

} // namespace Korvo
