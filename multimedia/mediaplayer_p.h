#ifndef KORVO_MEDIAPLAYER_P_H
#define KORVO_MEDIAPLAYER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the public interface. It may change from version
// to version without notice, or even be removed.
//

#include "mediaplayer.h"

#include <QtCore/QMutex>
#include <QtCore/QSharedPointer>
#include <QtCore/QVector>
#include <QtGui/QImage>
#include <QtQuick/private/qquickpainteditem_p.h>

#include "subtitletrackfiles.h"
#include "videoframe.h"
#include "videoframepool.h"
#include "vlc/media.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>

class QSGNode;
struct libvlc_media_player_t;

namespace VLC {
class EventManager;
class Instance;
class Media;
class MediaPlayer;
class MediaList;
class MediaListPlayer;
} // namespace VLC

namespace Korvo {

class MediaPlayerPrivate : public QQuickPaintedItemPrivate
{
    Q_DECLARE_PUBLIC(MediaPlayer)

public:
    class Renderer;
    class EventManager;

    MediaPlayerPrivate();

    static MediaPlayerPrivate *get(MediaPlayer *player) { return player->d_func(); }

    void initialize();
    void terminate();

    void play();
    void play(int index);
    void play(const QString &source);
    void pause();
    void stop();
    bool next();
    bool previous();

    qint64 time() const;
    bool setTime(qint64 time);
    qint64 duration() const;
    bool isSeekable() const;
    bool isPlaying() const;

    int volume() const;
    bool setVolume(int volume);
    bool isMuted() const;
    void setMuted(bool muted);

    MediaPlayer::MediaPlaybackMode playbackMode() const;
    bool setPlaybackMode(const MediaPlayer::MediaPlaybackMode &mode);

    QStringList playlist() const;
    QString source() const;
    void setSource(const QString &source);
    QString title() const;
    void insertMedia(const QString &source, int index);
    void appendMedia(const QString &source);
    void removeMediaAt(int index);

    QStringList availableAudioTracks() const;
    int audioTrack() const;
    bool setAudioTrack(int index);
    bool addAudioTrack(const QString &uri, bool select);

    QStringList availableSubtitles() const;
    int subtitles() const;
    bool setSubtitles(int index);
    bool addSubtitles(const QString &uri, bool select);

    void handleMediaChanged();
    // The media-dependent notifications, once `media`'s meta-data is read.
    void postMediaNotifications(const VLC::Media &media);
    // How long the engine is given to open an external track file before
    // the track lists are announced again (milliseconds).
    static constexpr int externalTrackDelay = 50;

    // An entry ended or failed without playing anything: tells the window,
    // once per pass, and moves on to the next entry the mode allows, or stops
    // when there is none. The engine left alone would retry it without end.
    void handlePlaybackFailures();
    void forgetFailures();
    bool hasFailed(const VLC::Media &media) const;
    int nextPlayableIndex(int failedIndex) const;

    // A local file that does not exist (or is not a file) never reaches the
    // engine; the window hears of it as of any entry that cannot be played.
    bool refuseMissingFile(const QString &path);

    // The sound server's stream only exists while media plays; the volume
    // and mute the user chose are kept here and given to every new stream.
    void handleAudioOutputVolume();
    void handleAudioOutputGone();

    // Meta-data beyond the title, and whether a picture is shown.
    QString artist() const;
    QString album() const;
    QString artworkUrl() const;
    bool hasVideo() const;
    void postMetaNotifications();

    // Posts `signal` to the item's thread.
    void postNotification(void (MediaPlayer::*signal)());

    // The newest picture the GUI thread took; what the item shows.
    QSharedPointer<VideoFrame> currentFrame;
    MediaPlayer::MediaPlaybackMode currentPlaybackMode;
    EventManager *eventManager;
    Renderer *renderer;
    VLC::Instance *vlcInstance;
    VLC::MediaPlayer *vlcMediaPlayer;
    VLC::MediaList *vlcMediaList;
    VLC::MediaListPlayer *vlcMediaListPlayer;

    // The current video's size at its display aspect (sample aspect ratio
    // applied); invalid while no picture is shown. The picture is fitted to
    // the item at this aspect ratio, whatever size the engine delivers.
    QSize videoSize;

    // Entries that could not be played in this pass through the playlist.
    QVector<VLC::Media> failedEntries;

    // Where the user sought to while playback was paused, -1 for none. The
    // engine, held still, reckons its time from how far it has read ahead,
    // which may lie a second off the picture sought; until playback goes on
    // or moves elsewhere, the time sought is the time shown.
    qint64 pausedSeekTime = -1;

    int requestedVolume = 100;
    bool requestedMute = false;
    bool audioOutputLive = false;
    bool audioOutputVolumeApplied = false;

    // GUI thread: takes the newest picture (queued from the engine's
    // display); true when what the item shows changed.
    void applyHandOver();
    bool takeNewestFrame(bool notified);
    // Scene graph sync (GUI thread blocked): the fill colour and the picture.
    QSGNode *updatePictureNode(QSGNode *oldNode);

    // The picture the scene graph's node was last given.
    quint64 nodeSequence = 0;
    // Without OpenGL, or on one that rasterises on the CPU: the last picture
    // converted to RGB, and on the software scene graph the one before it,
    // converted into again once its texture is gone.
    QImage softwareImage;
    QImage spareSoftwareImage;
    // Whether the OpenGL of `rasteriserWindow` rasterises on the CPU; then
    // pictures take the converting path too, unless told otherwise (tests
    // that check the shader on a machine without a GPU).
    const void *rasteriserWindow = nullptr;
    bool cpuRasteriser = false;
    bool shaderOnCpuRasteriser = false;

    // Speed and delays.
    qreal playbackRate() const;
    bool setPlaybackRate(qreal rate);
    qint64 audioDelay() const;
    bool setAudioDelay(qint64 delay);
    qint64 subtitleDelay() const;
    bool setSubtitleDelay(qint64 delay);
    // A new entry keeps the chosen speed; its delays start at 0.
    void handlePlaybackOptionsOnMediaChange();

    qreal requestedRate = 1.0;
    // Subtitle files beside a local video join its media before it plays,
    // in place of the engine's own search (which would add them a second
    // time); the first of them is selected.
    void attachSubtitleFiles(const VLC::Media &media, const QString &videoPath) const;
    // Starts following which subtitle track comes from which file.
    void followSubtitleFiles();
    int subtitlesFromFile(const QString &path) const;
    QVariantList subtitleSources() const;
    QString takeSnapshot();

    QString subtitleLanguage;
    SubtitleTrackFiles subtitleTrackFiles;
};

class MediaPlayerPrivate::Renderer
{
public:
    using Statistics = VideoFramePool::Statistics;

    explicit Renderer(MediaPlayer *player);
    virtual ~Renderer();

    void attachVlcMediaPlayer(VLC::MediaPlayer *mediaPlayer);
    void detachVlcMediaPlayer(VLC::MediaPlayer *mediaPlayer);

    void *handleVideoLock(void **planes);
    void handleVideoUnlock(void *picture, void *const *planes);
    void handleVideoDisplay(void *picture);
    unsigned handleVideoFormatSetup(char *chroma, unsigned *width, unsigned *height,
                                    unsigned *pitches, unsigned *lines);
    void handleVideoFormatCleanup();

    // GUI thread: the largest size the item can be shown at (device pixels;
    // invalid for no limit). The next video format follows it.
    void setMaximumSize(const QSize &size);

    const std::shared_ptr<VideoFramePool> &pool() const { return framePool; }
    Statistics statistics() const { return framePool->statistics(); }

private:
    void postHandOver();
    // The source's visible size and sample aspect ratio, from the engine's
    // track list; false when it does not know them.
    bool sourceGeometry(unsigned width, unsigned height, QSize *visible, QSize *sampleAspect) const;

    std::shared_ptr<VideoFramePool> framePool;
    MediaPlayer *player;
    libvlc_media_player_t *vlcPlayer = nullptr;
    std::atomic<int> maximumWidth{0};
    std::atomic<int> maximumHeight{0};
};

class MediaPlayerPrivate::EventManager
{
public:
    explicit EventManager(MediaPlayer *player);
    virtual ~EventManager();

    void attachVlcMediaPlayer(VLC::MediaPlayer *mediaPlayer);
    void attachVlcMediaList(VLC::MediaList *mediaList);
    void attachVlcMediaListPlayer(VLC::MediaListPlayer *mediaListPlayer);
    // Follows the meta-data changes of the current media only.
    void watchVlcMedia(const VLC::Media &media);
    // Stops following the engine player's track selection; before it goes.
    void detachVlcMediaPlayer();

    // GUI thread: asks the engine to read `media`'s meta-data and runs `then`
    // on the GUI thread once it has (its parsed event), or after `timeout`
    // milliseconds, whichever comes first; when the reading ends after the
    // time-out, `late` runs then. Never blocks; a continuation still waiting
    // when the item or this bridge goes is dropped.
    void whenParsed(const VLC::Media &media, int timeout, std::function<void()> then,
                    std::function<void()> late = {});
    // Drops every waiting continuation and its hold on the engine's media.
    void cancelParseWaits();
    int pendingParseWaits() const { return int(parseWaits.size()); }

    // How long an entry's or the current media's meta-data may take to read
    // before its notifications go out without it (milliseconds).
    static constexpr int parseTimeout = 100;
    // How long the engine may take to read it: longer, so that a title that
    // comes late still comes (the engine's own default).
    static constexpr int readingTimeout = -1;

    // A media that ended or failed; `played` tells whether anything of it
    // was played before.
    struct Failure
    {
        VLC::Media media;
        bool played;
    };
    QVector<Failure> takeFailures();
    // True once after an entry has started to play: a new pass begins.
    bool takePassRestart() { return passRestarted.exchange(false); }

    // GUI thread: the volume and mute the user chose, for the engine's
    // threads to give each new stream.
    void setWantedAudio(int volume, bool muted);

    // GUI thread: a posted notification of this kind has been delivered.
    void notificationDelivered(int kind);

    MediaPlayer *const player;

    enum Notification {
        MediaChangeRefresh,
        TimeNotification,
        SeekableNotification,
        MutedNotification,
        PlayingNotification,
        StoppedNotification,
        VolumeNotification,
        FailureNotification,
        MetaNotification,
        PlaylistNotification,
        TrackNotification,
        NotificationCount
    };

private:
    // Posts a call unless one of the same kind is still waiting: an engine
    // that changes state faster than the GUI thread runs (a broken file
    // restarted in a loop) must not queue work without bound.
    void post(Notification kind, std::function<void()> call);
    void recordEnd(bool error);
    static qint64 clock();

    // How long an entry must have been playing to count as played when its
    // time never moved.
    static constexpr qint64 minimumPlayTime = 250;

    std::atomic<bool> pending[NotificationCount];
    std::atomic<bool> currentPlayed{false};
    std::atomic<bool> passRestarted{false};
    // When the current entry started playing (steady clock, ms); -1 before.
    std::atomic<qint64> playingSince{-1};
    // -1 until the user has chosen.
    std::atomic<int> wantedVolume{-1};
    std::atomic<int> wantedMute{-1};
    QMutex stateMutex;
    VLC::Media currentMedia;
    QVector<Failure> failures;

    std::unique_ptr<VLC::Media> watchedMedia;
    std::unique_ptr<VLC::EventManager> watchedMediaEvents;
    // The engine player's track events beyond those its binding offers.
    std::unique_ptr<VLC::EventManager> trackEvents;

    // GUI thread only. Keyed by a serial number, never by the media's
    // address, which the engine may reuse once a media is gone.
    struct ParseWait;
    void finishParseWait(quint64 serial, bool parsed);
    std::map<quint64, std::unique_ptr<ParseWait>> parseWaits;
    quint64 nextParseWait = 0;
};

} // namespace Korvo

#endif // KORVO_MEDIAPLAYER_P_H
