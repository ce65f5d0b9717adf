#ifndef KORVO_MEDIAPLAYER_H
#define KORVO_MEDIAPLAYER_H

#include <QtCore/QStringList>
#include <QtCore/QVariantList>
#include <QtQuick/QQuickPaintedItem>

#include "chapters/chaptercontrol.h"
#include "playback/playbackcontrol.h"
#include "playlist/playbackorder.h"
#include "playlist/playlistmodel.h"

namespace Korvo {

class MediaPlayerPrivate;
class TrackModel;
class VideoControl;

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
    Q_PROPERTY(Korvo::ChapterControl *chapters READ chapters CONSTANT)
    Q_PROPERTY(Korvo::PlaybackControl *playback READ playback CONSTANT)
    Q_PROPERTY(Korvo::VideoControl *video READ video CONSTANT)
    Q_PROPERTY(Korvo::TrackModel *audioTracks READ audioTracks CONSTANT)
    Q_PROPERTY(Korvo::TrackModel *subtitleTracks READ subtitleTracks CONSTANT)
    Q_PROPERTY(Korvo::PlaylistModel *playlistModel READ playlistModel CONSTANT)
    Q_PROPERTY(Korvo::PlaybackOrder *order READ order CONSTANT)

public:
    enum MediaPlaybackMode : quint8 {
        Loop = 0,
        Repeat = 1,
        Sequential = 2
    };
    Q_ENUM(MediaPlaybackMode)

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

    // The chapters of the current entry, and moving between them.
    ChapterControl *chapters() const;
    // Speed, delays, the wait for an address and the A-B loop.
    PlaybackControl *playback() const;

    // The picture of the current entry and its controls.
    VideoControl *video() const;
    // The current entry's audio and subtitle tracks; the track properties
    // above are theirs.
    TrackModel *audioTracks() const;
    TrackModel *subtitleTracks() const;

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
    // `path` could not be written; `reason` is the system's.
    void playlistSaveFailed(const QString &path, const QString &reason);
    // No sound output works: media plays on without sound. Once, until one
    // works again.
    void soundOutputMissing();

private:
    Q_DISABLE_COPY(MediaPlayer)
    Q_DECLARE_PRIVATE(MediaPlayer)
};

} // namespace Korvo

#endif // KORVO_MEDIAPLAYER_H
