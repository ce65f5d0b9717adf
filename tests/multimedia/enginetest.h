#ifndef ORVELLA_ENGINETEST_H
#define ORVELLA_ENGINETEST_H

#include "mediaplayer.h"

#include <vlc/vlc.h>

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QObject>
#include <QtCore/QStringList>

#include <atomic>

#include <utility>

// Records the item's notifications by name, in the order they arrive.
class SignalRecorder : public QObject
{
public:
    explicit SignalRecorder(Korvo::MediaPlayer *player)
    {
        using Korvo::MediaPlayer;
        const std::pair<void (MediaPlayer::*)(), const char *> signalList[] = {
            {&MediaPlayer::playlistChanged, "playlistChanged"},
            {&MediaPlayer::sourceChanged, "sourceChanged"},
            {&MediaPlayer::titleChanged, "titleChanged"},
            {&MediaPlayer::timeChanged, "timeChanged"},
            {&MediaPlayer::durationChanged, "durationChanged"},
            {&MediaPlayer::seekableChanged, "seekableChanged"},
            {&MediaPlayer::audioTrackChanged, "audioTrackChanged"},
            {&MediaPlayer::availableAudioTracksChanged, "availableAudioTracksChanged"},
            {&MediaPlayer::subtitlesChanged, "subtitlesChanged"},
            {&MediaPlayer::availableSubtitlesChanged, "availableSubtitlesChanged"},
            {&MediaPlayer::volumeChanged, "volumeChanged"},
            {&MediaPlayer::mutedChanged, "mutedChanged"},
            {&MediaPlayer::playbackModeChanged, "playbackModeChanged"},
            {&MediaPlayer::playingChanged, "playingChanged"},
            {&MediaPlayer::readyToPlay, "readyToPlay"},
        };
        for (const auto &signal : signalList) {
            const QString name = QLatin1String(signal.second);
            connect(player, signal.first, this, [this, name] { names.append(name); });
        }
        connect(player, &MediaPlayer::unableToPlay, this,
                [this] { names.append(QStringLiteral("unableToPlay")); });
    }

    int count(const QString &name) const { return names.count(name); }
    // The recorded names without the time notifications that playback sends
    // all along.
    QStringList withoutTime() const
    {
        QStringList result;
        for (const QString &name : names) {
            if (name != QLatin1String("timeChanged"))
                result.append(name);
        }
        return result;
    }

    QStringList names;
};

// Collects every message, from any thread, while it exists.
class MessageLog
{
public:
    MessageLog() { s_current = this; s_previous = qInstallMessageHandler(&MessageLog::handle); }
    ~MessageLog() { qInstallMessageHandler(s_previous); s_current = nullptr; }

    QStringList messages() const
    {
        QMutexLocker locker(&m_mutex);
        return m_messages;
    }
    bool contains(const QString &message) const { return messages().contains(message); }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (MessageLog *log = s_current) {
            QMutexLocker locker(&log->m_mutex);
            log->m_messages.append(message);
        }
        if (type != QtDebugMsg && s_previous)
            s_previous(type, context, message);
    }

    mutable QMutex m_mutex;
    QStringList m_messages;
    static inline std::atomic<MessageLog *> s_current{nullptr};
    static inline QtMessageHandler s_previous = nullptr;
};

// libVLC unloads its plug-ins with its last instance, and the leak checker
// then cannot name the plug-in that made an allocation. One instance held for
// the whole run keeps them loaded, so suppressions can name them.
inline void keepEnginePluginsLoaded()
{
    static const char *const arguments[] = {"--ignore-config", "-I", "dummy", "--verbose=0"};
    static libvlc_instance_t *const instance = libvlc_new(4, arguments);
    Q_UNUSED(instance);
}

#endif // ORVELLA_ENGINETEST_H
