#ifndef KORVO_MEDIACONTROLS_H
#define KORVO_MEDIACONTROLS_H

#include <QtCore/QElapsedTimer>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <QtDBus/QDBusConnection>

namespace Korvo {

class MediaPlayer;

// The player on the session bus as an MPRIS 2 media player, so that the
// desktop's media controls and media keys can drive it.
class MediaControls : public QObject
{
    Q_OBJECT

public:
    // `window` is the window document's root: its commands drive `player`,
    // whose state the controls read.
    MediaControls(QObject *window, MediaPlayer *player, const QDBusConnection &bus, QObject *parent = nullptr);
    ~MediaControls() override;

    bool isRegistered() const { return !m_serviceName.isEmpty(); }
    QString serviceName() const { return m_serviceName; }

    // Root interface.
    void raise();
    void quit();

    // Player interface.
    void play();
    void pause();
    void playPause();
    void stop();
    void next();
    void previous();
    void seek(qint64 offset);
    void setPosition(const QString &trackId, qint64 position);
    void openUri(const QString &uri);

    QString playbackStatus() const;
    QString loopStatus() const;
    void setLoopStatus(const QString &status);
    bool shuffle() const;
    void setShuffle(bool shuffle);
    QVariantMap metadata() const;
    double rate() const;
    void setRate(double rate);
    double minimumRate() const;
    double maximumRate() const;
    double volume() const;
    void setVolume(double volume);
    qint64 position() const;
    bool canPlay() const;
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canSeek() const;

Q_SIGNALS:
    void seeked(qint64 position);

private:
    // The properties announced in PropertiesChanged, as bits: a change of the
    // item marks those it may affect, and only those are read again.
    enum Property {
        PlaybackStatusProperty = 0x1,
        LoopStatusProperty = 0x2,
        MetadataProperty = 0x4,
        VolumeProperty = 0x8,
        PlaylistProperties = 0x10, // CanGoNext, CanGoPrevious, CanPlay, CanPause
        CanSeekProperty = 0x20,
        RateProperty = 0x40,
        ShuffleProperty = 0x80,
        AllProperties = 0xff
    };

    // Calls the window's command `name`.
    void command(const char *name);
    void command(const char *name, const QVariant &argument);
    QString trackId() const;
    QVariantMap playerProperties(int properties) const;
    void scheduleUpdate(int properties);
    void announceChanges();
    void followTime();
    void updatePlaylistCount();

    QPointer<QObject> m_window;
    QPointer<QObject> m_commands;
    QPointer<MediaPlayer> m_player;
    QDBusConnection m_bus;
    QString m_serviceName;
    QVariantMap m_announced;
    int m_dirty = 0;
    // The playlist's length, read once per change of the playlist.
    int m_playlistCount = 0;
    quint64 m_track = 0;
    QString m_trackSource;
    qint64 m_lastTime = 0;
    QElapsedTimer m_sinceLastTime;
};

} // namespace Korvo

#endif // KORVO_MEDIACONTROLS_H
