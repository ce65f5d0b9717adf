#ifndef KORVO_MEDIAPLAYER_H
#define KORVO_MEDIAPLAYER_H

#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtQuick/QQuickPaintedItem>

#include "playlist/playbackorder.h"
#include "playlist/playlistmodel.h"

namespace Korvo {

class MediaPlayerPrivate;

class MediaPlayer : public QQuickPaintedItem
{
    Q_OBJECT
    Q_PROPERTY(QStringList playlist READ playlist NOTIFY playlistChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(qlonglong time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(qlonglong duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(bool seekable READ isSeekable NOTIFY seekableChanged)
    Q_PROPERTY(int audioTrack READ audioTrack WRITE setAudioTrack NOTIFY audioTrackChanged)
    Q_PROPERTY(QStringList availableAudioTracks READ availableAudioTracks NOTIFY availableAudioTracksChanged)
    Q_PROPERTY(int subtitles READ subtitles WRITE setSubtitles NOTIFY subtitlesChanged)
    Q_PROPERTY(QStringList availableSubtitles READ availableSubtitles NOTIFY availableSubtitlesChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool muted READ isMuted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(MediaPlaybackMode playbackMode READ playbackMode WRITE setPlaybackMode NOTIFY playbackModeChanged)
    Q_PROPERTY(bool playing READ isPlaying NOTIFY playingChanged)
    Q_PROPERTY(QString artist READ artist NOTIFY artistChanged)
    Q_PROPERTY(QString album READ album NOTIFY albumChanged)
    Q_PROPERTY(QString artworkUrl READ artworkUrl NOTIFY artworkUrlChanged)
    Q_PROPERTY(bool hasVideo READ hasVideo NOTIFY hasVideoChanged)
    Q_PROPERTY(qreal playbackRate READ playbackRate WRITE setPlaybackRate NOTIFY playbackRateChanged)
    Q_PROPERTY(qlonglong audioDelay READ audioDelay WRITE setAudioDelay NOTIFY audioDelayChanged)
    Q_PROPERTY(qlonglong subtitleDelay READ subtitleDelay WRITE setSubtitleDelay NOTIFY subtitleDelayChanged)
    Q_PROPERTY(QString subtitleLanguage READ subtitleLanguage WRITE setSubtitleLanguage NOTIFY subtitleLanguageChanged)
    Q_PROPERTY(QVariantList subtitleSources READ subtitleSources NOTIFY availableSubtitlesChanged)
    Q_PROPERTY(QStringList subtitleNameFilters READ subtitleNameFilters CONSTANT)
    Q_PROPERTY(bool buffering READ isBuffering NOTIFY bufferingChanged)
    Q_PROPERTY(qreal bufferingProgress READ bufferingProgress NOTIFY bufferingChanged)
    Q_PROPERTY(bool live READ isLive NOTIFY liveChanged)
    Q_PROPERTY(QVariantList chapters READ chapters NOTIFY chaptersChanged)
    Q_PROPERTY(int chapter READ chapter WRITE setChapter NOTIFY chapterChanged)
    Q_PROPERTY(qlonglong loopStart READ loopStart NOTIFY loopChanged)
    Q_PROPERTY(qlonglong loopEnd READ loopEnd NOTIFY loopChanged)
    Q_PROPERTY(bool canStepBackward READ canStepBackward CONSTANT)
    Q_PROPERTY(VideoAspect videoAspect READ videoAspect WRITE setVideoAspect NOTIFY videoAspectChanged)
    Q_PROPERTY(VideoZoom videoZoom READ videoZoom WRITE setVideoZoom NOTIFY videoZoomChanged)
    Q_PROPERTY(Deinterlacing deinterlacing READ deinterlacing WRITE setDeinterlacing NOTIFY deinterlacingChanged)
    Q_PROPERTY(qreal subtitleMargin READ subtitleMargin WRITE setSubtitleMargin NOTIFY subtitleMarginChanged)
    Q_PROPERTY(Korvo::PlaylistModel *playlistModel READ playlistModel CONSTANT)
    Q_PROPERTY(Korvo::PlaybackOrder *order READ order CONSTANT)

public:
    enum MediaPlaybackMode : quint8 {
        Loop = 0,
        Repeat = 1,
        Sequential = 2
    };
    Q_ENUM(MediaPlaybackMode)

    // The shape the picture is shown at: its own (as the stream says), a
    // fixed display aspect ratio, or its stored pixels taken as square.
    enum VideoAspect : quint8 {
        AutomaticAspect = 0,
        Aspect16x9 = 1,
        Aspect4x3 = 2,
        Aspect185x100 = 3,
        Aspect235x100 = 4,
        SquarePixels = 5
    };
    Q_ENUM(VideoAspect)

    // The picture's size in the item: all of it inside (fit), the item
    // covered with the rest cropped (fill), or a share of its own size.
    enum VideoZoom : quint8 {
        ZoomFit = 0,
        ZoomFill = 1,
        Zoom50 = 2,
        Zoom100 = 3,
        Zoom200 = 4
    };
    Q_ENUM(VideoZoom)

    // Automatic deinterlaces only video the stream flags as interlaced.
    enum Deinterlacing : quint8 {
        DeinterlacingOff = 0,
        DeinterlacingAutomatic = 1,
        DeinterlacingOn = 2
    };
    Q_ENUM(Deinterlacing)

    explicit MediaPlayer(QQuickItem *parent = nullptr);
    ~MediaPlayer() override;

    QStringList playlist() const;
    // The playlist's entries, the one that plays among them.
    PlaylistModel *playlistModel() const;
    // Which entry follows which.
    PlaybackOrder *order() const;

    QString source() const;
    void setSource(const QString &value);

    QString title() const;

    qint64 time() const;
    void setTime(qint64 time);

    qint64 duration() const;

    bool isSeekable() const;

    int audioTrack() const;
    void setAudioTrack(int index);

    QStringList availableAudioTracks() const;

    int subtitles() const;
    void setSubtitles(int index);

    QStringList availableSubtitles() const;

    int volume() const;
    void setVolume(int volume);

    bool isMuted() const;
    void setMuted(bool muted);

    MediaPlaybackMode playbackMode() const;
    void setPlaybackMode(const MediaPlaybackMode &mode);

    bool isPlaying() const;
    // Held by a pause, which may come before the first moment has played.
    bool isPaused() const;

    QString artist() const;
    QString album() const;
    QString artworkUrl() const;
    bool hasVideo() const;

    // Speed, 0.25 to 4; kept for every entry. The sound keeps its pitch.
    static constexpr qreal minimumPlaybackRate = 0.25;
    static constexpr qreal maximumPlaybackRate = 4.0;
    qreal playbackRate() const;
    void setPlaybackRate(qreal rate);

    // Delays of the sound and of the subtitles in milliseconds, positive
    // for later; they hold for the current entry only.
    qint64 audioDelay() const;
    void setAudioDelay(qint64 delay);
    qint64 subtitleDelay() const;
    void setSubtitleDelay(qint64 delay);
    // The language (ISO 639 code) whose subtitle files beside a video are
    // chosen first; the window's own.
    QString subtitleLanguage() const;
    void setSubtitleLanguage(const QString &language);

    // One entry per entry of availableSubtitles: for a subtitle file, a map
    // with its "path", "fileName" and "language" (ISO 639-1 code or empty);
    // an empty map for the engine's own entries.
    QVariantList subtitleSources() const;

    // File dialog patterns of every subtitle type the player reads.
    QStringList subtitleNameFilters() const;

    // While the engine connects to an address or fills its buffer before
    // playing it: how far, from 0 to 1.
    bool isBuffering() const;
    qreal bufferingProgress() const;
    // An address that started to play without a length: it has no end to
    // seek to, so it reads as neither seekable nor of any duration.
    bool isLive() const;

    Q_INVOKABLE void addAudioTrack(const QString &filePath, bool select = false);
    Q_INVOKABLE void addSubtitles(const QString &filePath, bool select = false);
    Q_INVOKABLE void play(const QString &source);
    Q_INVOKABLE void play(int index);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void cleanup();
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void appendMedia(const QString &source);
    Q_INVOKABLE void insertMedia(const QString &source, int index);
    Q_INVOKABLE void removeMediaAt(int index);
    // Playlist files among the sources join as the entries they name, in
    // their order; the operations after one wait until it has been read.

    // Entry `from` goes to position `to`; the current entry goes on playing
    // wherever it moves.
    Q_INVOKABLE void moveMedia(int from, int to);
    // Removes the entries at `indexes`. When the current entry is one of
    // them, the entry that would have followed it takes its place.
    Q_INVOKABLE void removeMedia(const QList<int> &indexes);
    Q_INVOKABLE void clearPlaylist();
    // Makes entry `index` the current one, paused at `position` (ms).
    Q_INVOKABLE void cue(int index, qint64 position = 0);
    // Writes the playlist to `target` (a path or a file URL) as extended
    // M3U8; false, after playlistSaveFailed, when it could not be written.
    Q_INVOKABLE bool savePlaylist(const QString &target);
    // The location a typed text names (a file URL or an address), empty
    // when its form is not one the player opens.
    Q_INVOKABLE QString locationFromText(const QString &text) const;
    // Whether a file URL or path names a subtitle file.
    Q_INVOKABLE bool isSubtitleFile(const QString &source) const;
    // Saves the picture on show as a PNG in the user's pictures folder and
    // returns its path; empty, with nothing written, without a picture.
    Q_INVOKABLE QString takeSnapshot();

    // Chapters of the current entry, each a map with its "name" (as the
    // media gives it, possibly empty), "time" and "duration" in
    // milliseconds; empty for media without chapters. `chapter` is the one
    // the time shown lies in, -1 without chapters.
    QVariantList chapters() const;
    int chapter() const;
    void setChapter(int index);
    // The previous chapter's start within this long of a chapter's start;
    // later, the start of the chapter itself (milliseconds).
    static constexpr qint64 chapterRestartTime = 3000;
    Q_INVOKABLE void nextChapter();
    Q_INVOKABLE void previousChapter();
    // The chapter that holds `time`, -1 for none.
    Q_INVOKABLE int chapterAt(qint64 time) const;

    // The A-B loop: while both points are set (-1 for none), playback that
    // reaches the end returns to the start. A seek inside the span keeps
    // it; a seek outside it and another entry end it.
    qint64 loopStart() const;
    qint64 loopEnd() const;
    // Sets the start at the time shown, then the end, then clears both. An
    // end marked at the time shown goes back to the start at once.
    Q_INVOKABLE void markLoopPoint();
    Q_INVOKABLE void setLoop(qint64 start, qint64 end);
    Q_INVOKABLE void clearLoop();

    // Shows the next picture and holds there, pausing first if playing.
    Q_INVOKABLE void stepForward();
    // Whether the previous picture can be shown exactly: the engine's seeks
    // land a picture early but on key frames, so never.
    bool canStepBackward() const { return false; }

    // Both hold until another entry starts; snapshots keep the picture as
    // decoded.
    VideoAspect videoAspect() const;
    void setVideoAspect(VideoAspect aspect);
    VideoZoom videoZoom() const;
    void setVideoZoom(VideoZoom zoom);

    Deinterlacing deinterlacing() const;
    void setDeinterlacing(Deinterlacing mode);

    // The band along the item's bottom edge (item pixels) that subtitles
    // stay above, as controls laid over the picture come and go; 0 leaves
    // them where the media puts them.
    qreal subtitleMargin() const;
    void setSubtitleMargin(qreal margin);

    void paint(QPainter *painter) override;

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *data) override;

public:

Q_SIGNALS:
    void playlistChanged();
    void sourceChanged();
    void titleChanged();
    void timeChanged();
    void durationChanged();
    void seekableChanged();
    void audioTrackChanged();
    void availableAudioTracksChanged();
    void subtitlesChanged();
    void availableSubtitlesChanged();
    void volumeChanged();
    void mutedChanged();
    void playbackModeChanged();
    void playingChanged();
    void readyToPlay();
    // An entry, or a file handed to the item, that cannot be played.
    void unableToPlay(const QString &source);
    void artistChanged();
    void albumChanged();
    void artworkUrlChanged();
    void hasVideoChanged();
    void playbackRateChanged();
    void audioDelayChanged();
    void subtitleDelayChanged();
    void subtitleLanguageChanged();
    void bufferingChanged();
    void liveChanged();
    // `path` could not be written; `reason` is the system's.
    void playlistSaveFailed(const QString &path, const QString &reason);
    void chaptersChanged();
    void chapterChanged();
    void loopChanged();
    void videoAspectChanged();
    void videoZoomChanged();
    void deinterlacingChanged();
    void subtitleMarginChanged();
    // No sound output works: media plays on without sound. Once, until one
    // works again.
    void soundOutputMissing();

private:
    Q_DISABLE_COPY(MediaPlayer)
    Q_DECLARE_PRIVATE(MediaPlayer)
};

} // namespace Korvo

#endif // KORVO_MEDIAPLAYER_H
