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
    // `window` is the window document's root; its `player` item is driven.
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
    QString trackId() const;
    QVariantMap playerProperties() const;
    void scheduleUpdate();
    void announceChanges();
    void followTime();

    QPointer<QObject> m_window;
    QPointer<MediaPlayer> m_player;
    QDBusConnection m_bus;
    QString m_serviceName;
    QVariantMap m_announced;
    bool m_updateScheduled = false;
    quint64 m_track = 0;
    QString m_trackSource;
    qint64 m_lastTime = 0;
    QElapsedTimer m_sinceLastTime;
};

} // namespace Korvo

#endif // KORVO_MEDIACONTROLS_H
