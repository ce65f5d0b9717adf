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

#include <QtCore/QElapsedTimer>
#include <QtCore/QSharedPointer>
#include <QtCore/QVector>
#include <QtGui/QImage>
#include <QtQuick/private/qquickpainteditem_p.h>

#include "subtitles/subtitletrackfiles.h"
#include "video/videoframe.h"
#include "vlc/media.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class QSGNode;
class QTimer;

namespace VLC {
class Instance;
class Media;
class MediaPlayer;
class MediaList;
} // namespace VLC

namespace Korvo {

class CurrentEntry;
class EngineThread;
class PlaybackOrder;
class PlaylistModel;
class PlaylistReader;
class PostTarget;
class TrackModel;
class VideoControl;

class MediaPlayerPrivate : public QQuickPaintedItemPrivate
{
    Q_DECLARE_PUBLIC(MediaPlayer)

public:
    class Renderer;
    class EventManager;

    MediaPlayerPrivate();

    static MediaPlayerPrivate *get(MediaPlayer *player) { return player->d_func(); }

    // -- What the item's parts and the window reach ---------------------------
    // The parts (chapters/, playback/, video/, tracks/, playlist/, history/)
    // reach the engine through these and hear of the entry from `entry()`.

    // The engine player; null once the item has let go of it.
    VLC::MediaPlayer *engine() const { return vlcMediaPlayer; }
    VLC::Instance *engineInstance() const { return vlcInstance; }
    // The engine's list of the playlist's entries.
    VLC::MediaList *engineList() const { return vlcMediaList; }
    // The entry the item plays, as the window sees it (see `currentMedia`).
    const VLC::Media &current() const { return currentMedia; }
    // Tells the item's parts of the change of entry.
    CurrentEntry *entry() const { return currentEntry; }
    EventManager *events() const { return eventManager; }
    Renderer *pictureRenderer() const { return renderer; }
    // Which subtitle track comes from which file.
    const SubtitleTrackFiles &subtitleFiles() const { return subtitleTrackFiles; }

    // The parts themselves, the item's children.
    VideoControl *videoControl() const { return video; }
    ChapterControl *chapters() const { return chapterControl; }
    PlaybackControl *playbackControls() const { return playbackControl; }
    TrackModel *audioTrackList() const { return audioTracks; }
    TrackModel *subtitleTrackList() const { return subtitleTracks; }
    PlaylistModel *playlistRows() const { return playlistModel; }
    PlaybackOrder *playbackOrder() const { return order; }

    // Every seek the item makes goes by the A-B loop (loopcontrol.cpp).
    void noteSeek(qint64 time);
    // The engine, held still, was sent to `time` (a seek or a picture step
    // while paused): that is the time shown until playback goes on or moves
    // elsewhere.
    void holdPausedSeek(qint64 time) { pausedSeekTime = time; }
    // Playback moves on from where the engine is: its own time is shown.
    void forgetPausedSeek() { pausedSeekTime = -1; }

    // The picture the item shows, and its size at its display aspect.
    const QSharedPointer<VideoFrame> &shownFrame() const { return currentFrame; }
    QSize displaySize() const { return videoSize; }
    // The item shows `frame` as if it had taken it from the pool itself
    // (tests that take pictures from the pool by hand).
    void showFrame(const QSharedPointer<VideoFrame> &frame) { currentFrame = frame; }
    // The last picture converted to RGB (the converting path), and whether
    // the window's OpenGL rasterises on the CPU.
    const QImage &convertedImage() const { return softwareImage; }
    bool rasterisesOnCpu() const { return cpuRasteriser; }
    // Draws with the shader even on an OpenGL that rasterises on the CPU
    // (tests that check the shader on a machine without a GPU).
    void setShaderOnCpuRasteriser(bool shader) { shaderOnCpuRasteriser = shader; }

    // While a playlist file is read, and while changes wait for it.
    bool isReadingPlaylist() const;
    bool hasWaitingChanges() const { return !waitingChanges.isEmpty(); }

    // -- Engine texts and sources ---------------------------------------------
    // Engine texts are UTF-8; what the item shows of an engine location is a
    // local file as a native path, anything else as its URL.
    static QString fromEngineText(const std::string &text);
    static QString sourceText(const VLC::Media &media);
    static VLC::Media mediaFromText(VLC::Instance &instance, const QString &text,
                                    VLC::Media::FromType type);
    // The entry `text` names (MediaLocation::sourceFromText); a playlist
    // file is read instead, to join at `index`, and a refusal is told. Null
    // for both.
    VLC::Media entryFromText(const QString &text, int index, bool playFirst);
    // A file URL names the same source as its native path.
    static bool sameSource(const QString &text, const QString &current);
    // Addresses (mediaplayerstreams.cpp).
    static bool isAddress(const VLC::Media &media);

    // -- Life and transport ---------------------------------------------------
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

    // -- Audio (mediaplayeraudio.cpp) -----------------------------------------
    int volume() const;
    bool setVolume(int volume);
    bool isMuted() const;
    // The mute the user chose last, whether in force yet or not.
    bool requestedMuted() const { return requestedMute; }
    void setMuted(bool muted);

    // The sound server's stream only exists while media plays; the volume
    // and mute the user chose are kept here and given to every new stream:
    // before it starts (each new entry), and again once it reports another
    // level or mute (a stream the engine starts with the sound server's own,
    // as after a stop or on another audio track).
    void handleAudioOutputVolume();
    void handleAudioOutputGone();
    // Another stream is coming (a new entry, another audio track): the next
    // report is checked as a new stream's, and an output that already holds
    // another level or mute is given the chosen ones.
    void handleAudioStreamChange();
    void applyRequestedAudio();
    // Emits mutedChanged when the mute in force is not the one last told.
    void announceMuted();
    // No audio output could be made for the entry's sound (no sound server,
    // no device): it plays on without sound, and the window is told once,
    // until an output works again. Each entry tries the real output first.
    void handleAudioOutputMissing();
    // The engine could make no audio output for the entry's sound; when the
    // entry then ends without playing, that is why.
    void noteAudioOutputFailure();

    // -- Current entry and its notifications ----------------------------------
    // Kept by the order, which every road to the next entry asks.
    MediaPlayer::MediaPlaybackMode playbackMode() const;
    bool setPlaybackMode(const MediaPlayer::MediaPlaybackMode &mode);

    QString source() const;
    void setSource(const QString &source);
    QString title() const;

    void handleMediaChanged();
    // The media-dependent notifications, once `media`'s meta-data is read.
    void postMediaNotifications(const VLC::Media &media);
    // How long the engine is given to open an external track file before
    // the track lists are announced again (milliseconds).
    static constexpr int externalTrackDelay = 50;

    // Meta-data beyond the title, and whether a picture is shown.
    QString artist() const;
    QString album() const;
    QString artworkUrl() const;
    bool hasVideo() const;
    void postMetaNotifications();

    // Posts `signal` to the item's thread.
    void postNotification(void (MediaPlayer::*signal)());

    // -- Failures (mediaplayerfailures.cpp) -----------------------------------
    // An entry ended or failed without playing anything: tells the window,
    // once per pass, and moves on to the next entry the mode allows, or stops
    // when there is none. The engine left alone would retry it without end.
    void handlePlaybackFailures();
    void forgetFailures();
    bool hasFailed(const VLC::Media &media) const;
    void markFailed(const VLC::Media &media);
    int nextPlayableIndex(int failedIndex);
    // An entry that turned out to be a playlist (an address of one, read
    // by the engine as it opened it) is replaced by its entries, the first
    // of which plays; false when it holds none.
    bool expandEntry(const VLC::Media &media);

    // A local file that does not exist (or is not a file) never reaches the
    // engine; the window hears of it as of any entry that cannot be played.
    bool refuseMissingFile(const QString &path);

    // -- The engine thread (mediaplayerengine.cpp) ----------------------------
    // What the engine player is asked to do that may wait for the engine
    // runs there, in order; the item shows what it asked for at once.
    // `currentMedia` is the entry the item plays, as the window sees it: the
    // engine player takes it on its thread a moment later (or, on a stream
    // that never answers, much later), and meanwhile the item reads nothing
    // of the input going.
    enum class Request { None, Play, Cue, Stop };
    // Plays `media` from its start, or from `cueTime` held still (`Cue`).
    void startMedia(const VLC::Media &media, Request request, qint64 cueTime = 0, bool silent = false);
    void stopMedia();
    void resumeMedia();
    // Runs `change` on the engine thread, the item taking in what the
    // engine reported meanwhile once it is made (handleChangeDone).
    void postChange(std::function<void(VLC::MediaPlayer *)> change);
    // No current entry any more.
    void clearMedia();
    // True while a change asked of the engine player is under way.
    // Until the item has taken in what the engine reported meanwhile.
    bool isChanging() const { return changesUnderway > 0; }
    void handleChangeDone();
    // The engine cannot pause an input still opening (it would stop it):
    // a pause asked for meanwhile waits for the playing to begin.
    void handlePlaying();
    // Playing or about to: started, and neither ended, paused nor stopped.
    bool isUnderway() const;
    // Engine thread: subtitle files join a local entry once, before it first
    // plays; a local path that is not a file the player opens fails there.
    static bool prepareEntry(QVector<VLC::Media> *prepared, const VLC::Media &media, const QString &path,
                             const QString &language, QString *reason);
    void handleRefusedEntry(const VLC::Media &media, const QString &reason);
    // Ends the engine thread after the engine objects have gone on it;
    // false when the engine did not let go in time (they are left to it).
    bool releaseEngine(int timeout);
    // How long a local entry's start waits for its tracks to be read (ms).
    static constexpr int tracksPatience = 500;
    // How long the item's end waits for the engine to let go (ms).
    static constexpr int releaseTimeout = 2300;

    // What the engine thread's jobs share with the item; theirs to keep
    // when the engine does not let go at the end.
    struct EngineState
    {
        // Engine thread only: the entries whose subtitle files joined.
        QVector<VLC::Media> prepared;
    };

    // -- Picture (video/mediaplayerrenderer.cpp) ------------------------------
    // GUI thread: takes the newest picture (queued from the engine's
    // display); true when what the item shows changed.
    void applyHandOver();
    bool takeNewestFrame(bool notified);
    // Scene graph sync (GUI thread blocked): the fill colour and the picture.
    QSGNode *updatePictureNode(QSGNode *oldNode);
    // The engine's method, one picture per field, whenever it deinterlaces.
    static constexpr char deinterlaceMethod[] = "yadif2x";

    // -- Subtitle files (mediaplayersubtitles.cpp) ----------------------------
    // Subtitle files beside a local video join its media before it plays,
    // in place of the engine's own search (which would add them a second
    // time); the first of them is selected.
    static void attachSubtitleFiles(const VLC::Media &media, const QString &videoPath, const QString &language);
    // Starts following which subtitle track comes from which file.
    void followSubtitleFiles();

    // -- Sequence: which entry plays, and which follows (mediaplayersequence.cpp)
    int currentIndex() const;
    // Plays entry `index` from its start; false when there is none.
    bool playIndex(int index);
    int playlistCount() const;
    // The user chose entry `index`.
    void choose(int index);
    // An entry that played came to its end.
    void handleEndReached(const VLC::Media &ended);
    // Entry `index` (or, when `source` is given and the entry there is
    // another, the nearest entry of that source) becomes current, paused at
    // `position`.
    void cue(int index, qint64 position, const QString &source = QString());
    void forgetCue();

    // -- Playlist changes (mediaplayerplaylist.cpp) ---------------------------
    QStringList playlist() const;
    void insertMedia(const QString &source, int index);
    // Makes the entry of `source` and joins it at `index`, now.
    void joinSource(const QString &source, int index);
    void appendMedia(const QString &source);
    void removeMediaAt(int index);
    void insertEntry(const VLC::Media &media, int index);
    void moveMedia(int from, int to);
    void removeMedia(QList<int> indexes);
    void clearPlaylist();
    bool savePlaylist(const QString &path, QString *error);
    // What the window shows of an entry: its title, with no address's
    // user name or password in it.
    QString entryTitle(const VLC::Media &media) const;
    // Reports a source that does not join the playlist.
    void refuseSource(const QString &name, const QString &reason);
    // A playlist file joins as its entries, at `index`; `playFirst` plays
    // the first of them.
    void readPlaylist(const QString &path, int index, bool playFirst);
    void handlePlaylistRead();
    // While a playlist file is read, `change` waits, with those asked for
    // after it, until its entries have joined; true when it waits. So it
    // does when the changes of this turn of the event loop have taken their
    // slice of it: a playlist of any length joins a slice at a time, and
    // the window goes on answering in between.
    bool waitForPlaylist(std::function<void()> change);
    bool sliceSpent();
    void runWaitingChangesLater();
    void runWaitingChanges();
    static constexpr int changeSlice = 10;

private:
    // Threads: every member below is the GUI thread's. The engine's threads
    // reach the item only through `eventManager` (atomics, and calls posted
    // through `postTarget` with the item as their context) and `renderer`
    // (pictures through its frame pool). The engine thread's jobs are given
    // copies of the pointers they use as they are posted.

    // -- Engine objects -------------------------------------------------------
    VLC::Instance *vlcInstance = nullptr;
    VLC::MediaPlayer *vlcMediaPlayer = nullptr;
    // The playlist, which the item plays through the engine player itself:
    // the engine's list player would lose its place when entries move, and
    // knows no shuffle.
    VLC::MediaList *vlcMediaList = nullptr;
    EventManager *eventManager = nullptr;
    Renderer *renderer = nullptr;

    // -- Engine thread --------------------------------------------------------
    std::shared_ptr<EngineState> engineState;
    std::shared_ptr<PostTarget> postTarget;
    EngineThread *engineThread = nullptr;
    Request lastRequest = Request::None;
    // Changes asked for and not yet taken in (GUI thread).
    int changesUnderway = 0;
    // What the engine reported while a change was under way.
    QVector<std::function<void()>> deferredNotifications;
    // A pause asked for while the input still opens.
    bool pauseWaiting = false;

    // -- Current entry --------------------------------------------------------
    VLC::Media currentMedia;
    // Tells the item's parts of the change of entry.
    CurrentEntry *currentEntry = nullptr;
    // The entry cued, and where: the engine reads no time before it plays.
    VLC::Media cuedMedia;
    qint64 cuedTime = 0;
    // Where the user sought to while playback was paused, -1 for none. The
    // engine, held still, reckons its time from how far it has read ahead,
    // which may lie a second off the picture sought; until playback goes on
    // or moves elsewhere, the time sought is the time shown.
    qint64 pausedSeekTime = -1;

    // -- The item's parts -----------------------------------------------------
    // The picture's controls and the tracks.
    VideoControl *video = nullptr;
    TrackModel *audioTracks = nullptr;
    TrackModel *subtitleTracks = nullptr;
    // What the window is shown of the list, told of each change made to it
    // (both the item's children).
    PlaylistModel *playlistModel = nullptr;
    PlaybackOrder *order = nullptr;
    ChapterControl *chapterControl = nullptr;
    PlaybackControl *playbackControl = nullptr;

    // -- Playlist -------------------------------------------------------------
    // Entries that could not be played in this pass through the playlist.
    QVector<VLC::Media> failedEntries;
    // Entries with a sound or picture stream that ended at once, tried a
    // second time in this pass before they are taken for broken: on a busy
    // machine a short file can end before it is seen to play.
    QVector<VLC::Media> retriedEntries;
    int expansionsWithoutPlay = 0;
    // The playlist file being read, and the changes waiting for it.
    PlaylistReader *playlistReader = nullptr;
    int playlistReadIndex = 0;
    bool playlistReadPlays = false;
    QVector<std::function<void()>> waitingChanges;
    QElapsedTimer sliceClock;
    bool sliceOpen = false;
    bool waitingChangesScheduled = false;
    bool runningWaitingChanges = false;

    // -- Audio ----------------------------------------------------------------
    int requestedVolume = 100;
    bool requestedMute = false;
    bool audioOutputLive = false;
    bool audioOutputVolumeApplied = false;
    bool shownMuted = false;
    VLC::Media audioOutputFailed;
    bool soundMissingTold = false;
    // Whether the entry under way was started without sound.
    bool startedSilent = false;
    VLC::Media silentRetry;
    quint64 silentRetryChange = 0;

    // -- Picture --------------------------------------------------------------
    // The newest picture the GUI thread took; what the item shows.
    QSharedPointer<VideoFrame> currentFrame;
    // The current video's size at its display aspect (sample aspect ratio
    // applied); invalid while no picture is shown. The picture is fitted to
    // the item at this aspect ratio, whatever size the engine delivers.
    QSize videoSize;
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

    // -- Subtitles ------------------------------------------------------------
    SubtitleTrackFiles subtitleTrackFiles;
};

} // namespace Korvo

#endif // KORVO_MEDIAPLAYER_P_H
