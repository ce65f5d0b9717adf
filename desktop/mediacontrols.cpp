/*
 * Puts the player on the session bus as an MPRIS object. Requests arriving through the two
 * adaptors become named commands invoked on the window document's objects, while state is read
 * straight from the player. In the other direction, player signals mark property bits in m_dirty;
 * on the next event loop pass the marked properties are read again, compared with m_announced, and
 * the differences go out in one PropertiesChanged signal. The play time takes its own path:
 * followTime compares it with a running clock and emits seeked on a jump. MPRIS counts time in
 * microseconds and the player in milliseconds, so the conversions all happen here.
 */
#include "mediacontrols.h"
#include "mprisplayeradaptor.h"
#include "mprisrootadaptor.h"

#include "mediaplayer.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtDBus/QDBusError>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusObjectPath>

namespace Korvo {

namespace {

const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString busName = QStringLiteral("org.mpris.MediaPlayer2.orvellaplayer");
// The path MPRIS reserves for "no current track"; clients compare against it, so it cannot be a
// name of our own.
const QString noTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// A jump of the play position by more than this, beyond what playback
// itself explains, is a seek.
const qint64 seekThreshold = 1500;

} // namespace

MediaControls::MediaControls(QObject *window, MediaPlayer *player, const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_player(player)
    , m_bus(bus)
{
    // The window's commands: what the desktop asks for is done as the
    // window's keys and buttons do it, usage events and all.
    if (m_window)
        m_commands = m_window->findChild<QObject *>(QStringLiteral("mediaPlayerCommands"));

    // No pointers are kept: ExportAdaptors looks for adaptors among the object's children, so both
    // are created before the object is registered.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);

    // The object goes up before the name, so that a client which sees the name appear already
    // finds something to talk to.
    if (!m_bus.registerObject(objectPath, this, QDBusConnection::ExportAdaptors)) {
        qDebug().noquote() << QStringLiteral("Media controls are off: %1").arg(m_bus.lastError().message());
        return;
    }
    // A second player on the same bus takes a name of its own, as MPRIS asks.
    const QString name = m_bus.registerService(busName)
        ? busName
        : busName + QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
    // Reached with the plain name already ours, or with one such as
    // org.mpris.MediaPlayer2.orvellaplayer.instance4242 still to be claimed. If that fails too,
    // the object is withdrawn again and m_serviceName stays empty.
    if (name != busName && !m_bus.registerService(name)) {
        qDebug().noquote() << QStringLiteral("Media controls are off: %1").arg(m_bus.lastError().message());
        m_bus.unregisterObject(objectPath);
        return;
    }
    // From here on isRegistered() is true, which the destructor and announceChanges rely on.
    m_serviceName = name;

    // Without a player the name stays registered and the getters answer with fixed values:
    // "Stopped", rate 1.0, volume 0.
    if (!m_player)
        return;
    // Builds a slot that marks the given bits; they are captured by value because the slot
    // outlives this constructor.
    const auto update = [this](int properties) { return [this, properties] { scheduleUpdate(properties); }; };
    // The cached count is refreshed first, since canPlay and canGoNext read it and not the model.
    connect(m_player->playlistModel(), &PlaylistModel::countChanged, this, [this] {
        updatePlaylistCount();
        scheduleUpdate(PlaylistProperties);
    });
    // The new number gives the item a track id of its own, so a SetPosition sent for the previous
    // item no longer matches. Restarting the time baseline keeps the fall back to the new item's
    // start from counting as a seek. PlaylistProperties is marked because canPlay also depends on
    // the source.
    connect(m_player, &MediaPlayer::sourceChanged, this, [this] {
        ++m_track;
        m_lastTime = m_player->time();
        m_sinceLastTime.restart();
        scheduleUpdate(PlaybackStatusProperty | MetadataProperty | PlaylistProperties);
    });
    connect(m_player, &MediaPlayer::titleChanged, this, update(MetadataProperty));
    connect(m_player, &MediaPlayer::durationChanged, this, update(MetadataProperty));
    connect(m_player, &MediaPlayer::seekableChanged, this, update(CanSeekProperty));
    connect(m_player, &MediaPlayer::volumeChanged, this, update(VolumeProperty));
    connect(m_player->playback(), &PlaybackControl::rateChanged, this, [this] {
        // Count playback at the new speed from here.
        m_lastTime = m_player->time();
        m_sinceLastTime.restart();
        scheduleUpdate(RateProperty);
    });
    connect(m_player, &MediaPlayer::playbackModeChanged, this, update(LoopStatusProperty));
    connect(m_player->order(), &PlaybackOrder::shuffleChanged, this, update(ShuffleProperty));
    connect(m_player, &MediaPlayer::playingChanged, this, [this] {
        // Count playback from here: a pause is no jump.
        m_lastTime = m_player->time();
        m_sinceLastTime.restart();
        scheduleUpdate(PlaybackStatusProperty);
    });
    connect(m_player, &MediaPlayer::artistChanged, this, update(MetadataProperty));
    connect(m_player, &MediaPlayer::albumChanged, this, update(MetadataProperty));
    connect(m_player, &MediaPlayer::artworkUrlChanged, this, update(MetadataProperty));
    // Many times a second: the time itself is never announced (clients ask
    // for Position), it only tells a pause from a stop.
    connect(m_player, &MediaPlayer::timeChanged, this, [this] {
        followTime();
        scheduleUpdate(PlaybackStatusProperty);
    });
    // The clock must run before the first followTime, and the count must be read before the
    // snapshot that includes CanGoNext. With the snapshot in place, the first announcement carries
    // only what has changed since.
    m_sinceLastTime.start();
    updatePlaylistCount();
    m_announced = playerProperties(AllProperties);
}

MediaControls::~MediaControls()
{
    // A failed registration has already cleaned up after itself in the constructor, so there is
    // nothing to withdraw then.
    if (isRegistered()) {
        m_bus.unregisterService(m_serviceName);
        m_bus.unregisterObject(objectPath);
    }
}

void MediaControls::raise()
{
    if (m_window)
        QMetaObject::invokeMethod(m_window, "bringToFront", Qt::QueuedConnection);
}

void MediaControls::quit()
{
    // Queued, so that the caller has its answer before the window goes.
    if (m_commands)
        QMetaObject::invokeMethod(m_commands, "quit", Qt::QueuedConnection);
}

// Methods are looked up by name at run time, so a renamed window command is not caught when
// compiling. Once the commands object is gone, the QPointer is null and the request is dropped.
void MediaControls::command(const char *name)
{
    if (m_commands)
        QMetaObject::invokeMethod(m_commands, name);
}

// The argument type is part of the lookup: the target has to take a QVariant, whether an int, a
// bool, a double or a qint64 is inside.
void MediaControls::command(const char *name, const QVariant &argument)
{
    if (m_commands)
        QMetaObject::invokeMethod(m_commands, name, Q_ARG(QVariant, argument));
}

void MediaControls::play()
{
    command("play");
}

void MediaControls::pause()
{
    command("pause");
}

// Not the play/pause key's command: without media that one asks for a
// file, which a media key on the desktop should not.
void MediaControls::playPause()
{
    if (!m_player)
        return;
    command(m_player->isPlaying() ? "pause" : "play");
}

void MediaControls::stop()
{
    command("stop");
}

void MediaControls::next()
{
    command("playNext");
}

void MediaControls::previous()
{
    command("playPrevious");
}

// Moves by `offset` microseconds from the current time. At 195000 ms of 200000, an offset of
// 10000000 gives 205000, past the end, so the next entry is played; at 10000 ms, an offset of
// -15000000 gives -5000, which becomes 0.
void MediaControls::seek(qint64 offset)
{
    if (!m_player || !m_player->isSeekable())
        return;
    // Past a known end is on to the next entry, as MPRIS asks; a length not
    // known yet bounds nothing.
    const qint64 target = m_player->time() + offset / 1000;
    if (m_player->duration() > 0 && target > m_player->duration()) {
        next();
        return;
    }
    command("seek", qMax<qint64>(0, target));
}

// `position` is absolute, in microseconds. A track id that is not the current one means the
// client's request is out of date, so it is ignored; a position outside the item is ignored as
// well, not clamped as in seek.
void MediaControls::setPosition(const QString &trackId, qint64 position)
{
    if (!m_player || !m_player->isSeekable() || trackId != this->trackId())
        return;
    if (position < 0 || position / 1000 > m_player->duration())
        return;
    command("seek", position / 1000);
}

void MediaControls::openUri(const QString &uri)
{
    // A bare path such as /music/a.ogg has no file scheme, so isLocalFile() is false for it and it
    // is refused along with remote addresses.
    const QUrl url(uri);
    if (!m_window || !url.isLocalFile())
        return;
    QMetaObject::invokeMethod(m_window, "openMedia", Qt::QueuedConnection,
                              Q_ARG(QVariant, QVariant(QStringList{url.toString()})));
}

// An item that is neither playing nor paused counts as "Stopped" at time 0 but as "Paused" at 3000
// ms. The status therefore depends on the time too, which is why timeChanged marks it.
QString MediaControls::playbackStatus() const
{
    if (!m_player || m_player->source().isEmpty())
        return QStringLiteral("Stopped");
    if (m_player->isPlaying())
        return QStringLiteral("Playing");
    // A pause right after the start holds the media at its very beginning.
    return m_player->isPaused() || m_player->time() > 0 ? QStringLiteral("Paused") : QStringLiteral("Stopped");
}

QString MediaControls::loopStatus() const
{
    if (!m_player)
        return QStringLiteral("None");
    switch (m_player->playbackMode()) {
    case MediaPlayer::Repeat:
        return QStringLiteral("Track");
    case MediaPlayer::Loop:
        return QStringLiteral("Playlist");
    // Shares the answer below with the case of no player. There is no default label, so a compiler
    // can warn when a mode is added.
    case MediaPlayer::Sequential:
        break;
    }
    return QStringLiteral("None");
}

// The reverse of loopStatus; a status outside the three is ignored. Nothing is announced here:
// that follows from the player's playbackModeChanged, once the mode has really changed.
void MediaControls::setLoopStatus(const QString &status)
{
    if (!m_player)
        return;
    if (status == QLatin1String("Track"))
        command("setPlaybackMode", int(MediaPlayer::Repeat));
    else if (status == QLatin1String("Playlist"))
        command("setPlaybackMode", int(MediaPlayer::Loop));
    else if (status == QLatin1String("None"))
        command("setPlaybackMode", int(MediaPlayer::Sequential));
}

bool MediaControls::shuffle() const
{
    return m_player && m_player->order()->shuffle();
}

void MediaControls::setShuffle(bool shuffle)
{
    command("setShuffle", shuffle);
}

// Has to be a valid D-Bus object path, hence a number and not the source. It stays the same for as
// long as the source does.
QString MediaControls::trackId() const
{
    if (!m_player || m_player->source().isEmpty())
        return noTrack;
    return QStringLiteral("/com/orvella/OrvellaPlayer/Track/%1").arg(m_track);
}

// The track id is present even without an item. Other entries appear only when known, so a missing
// mpris:length means an unknown duration, not a length of zero.
QVariantMap MediaControls::metadata() const
{
    QVariantMap metadata;
    metadata.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(trackId())));
    if (!m_player || m_player->source().isEmpty())
        return metadata;
    const QString source = m_player->source();
    const QUrl url = QFileInfo(source).isAbsolute() ? QUrl::fromLocalFile(source) : QUrl(source);
    const QString title = m_player->title();
    metadata.insert(QStringLiteral("xesam:url"), url.toString());
    metadata.insert(QStringLiteral("xesam:title"), title.isEmpty() ? url.fileName() : title);
    if (m_player->duration() > 0)
        metadata.insert(QStringLiteral("mpris:length"), qlonglong(m_player->duration() * 1000));
    if (!m_player->artist().isEmpty())
        metadata.insert(QStringLiteral("xesam:artist"), QStringList{m_player->artist()});
    if (!m_player->album().isEmpty())
        metadata.insert(QStringLiteral("xesam:album"), m_player->album());
    if (!m_player->artworkUrl().isEmpty())
        metadata.insert(QStringLiteral("mpris:artUrl"), m_player->artworkUrl());
    return metadata;
}

double MediaControls::rate() const
{
    return m_player ? m_player->playback()->rate() : 1.0;
}

void MediaControls::setRate(double rate)
{
    if (!m_player)
        return;
    // MPRIS: a client that sets 0 asks for a pause; the speed stays as it
    // was. Anything else out of range is refused rather than guessed at.
    if (qFuzzyIsNull(rate))
        pause();
    else if (rate >= minimumRate() && rate <= maximumRate())
        command("setRate", rate);
}

double MediaControls::minimumRate() const
{
    return PlaybackControl::minimumRate;
}

double MediaControls::maximumRate() const
{
    return PlaybackControl::maximumRate;
}

// MPRIS has 1.0 as full volume, the player 100: 65 is reported as 0.65.
double MediaControls::volume() const
{
    return m_player ? m_player->volume() / 100.0 : 0.0;
}

void MediaControls::setVolume(double volume)
{
    // Bounded first, so 1.4 gives 100 and -0.2 gives 0. Rounding matters: 0.29 * 100 is slightly
    // below 29 in floating point and would be cut to 28.
    command("setVolume", qRound(qBound(0.0, volume, 1.0) * 100));
}

qint64 MediaControls::position() const
{
    return m_player ? m_player->time() * 1000 : 0;
}

// A loaded item is enough, even with an empty playlist. CanPause is answered from here as well.
bool MediaControls::canPlay() const
{
    return m_player && (m_playlistCount > 0 || !m_player->source().isEmpty());
}

// Looks only at the playlist's length, not at the place in it, so moving between entries leaves
// the value alone.
bool MediaControls::canGoNext() const
{
    return m_player && m_playlistCount > 1;
}

void MediaControls::updatePlaylistCount()
{
    m_playlistCount = m_player ? m_player->playlistModel()->count() : 0;
}

bool MediaControls::canGoPrevious() const
{
    return canGoNext();
}

bool MediaControls::canSeek() const
{
    return m_player && m_player->isSeekable();
}

// The keys are the D-Bus property names, since announceChanges sends this map's entries as they
// are. CanPause has to match what the adaptor's canPause answers.
QVariantMap MediaControls::playerProperties(int properties) const
{
    QVariantMap values;
    if (properties & PlaybackStatusProperty)
        values.insert(QStringLiteral("PlaybackStatus"), playbackStatus());
    if (properties & LoopStatusProperty)
        values.insert(QStringLiteral("LoopStatus"), loopStatus());
    if (properties & ShuffleProperty)
        values.insert(QStringLiteral("Shuffle"), shuffle());
    if (properties & MetadataProperty)
        values.insert(QStringLiteral("Metadata"), metadata());
    if (properties & RateProperty)
        values.insert(QStringLiteral("Rate"), rate());
    if (properties & VolumeProperty)
        values.insert(QStringLiteral("Volume"), volume());
    if (properties & PlaylistProperties) {
        values.insert(QStringLiteral("CanGoNext"), canGoNext());
        values.insert(QStringLiteral("CanGoPrevious"), canGoPrevious());
        values.insert(QStringLiteral("CanPlay"), canPlay());
        values.insert(QStringLiteral("CanPause"), canPlay());
    }
    if (properties & CanSeekProperty)
        values.insert(QStringLiteral("CanSeek"), canSeek());
    return values;
}

// Only the first mark arms the timer. A source change marks 0x15; a title change right after adds
// 0x4, already included, and both go out in one announcement.
void MediaControls::scheduleUpdate(int properties)
{
    const bool scheduled = m_dirty != 0;
    m_dirty |= properties;
    if (!scheduled)
        QTimer::singleShot(0, this, &MediaControls::announceChanges);
}

void MediaControls::announceChanges()
{
    const QVariantMap current = playerProperties(m_dirty);
    // Cleared so that the next change arms a new timer; left set, it would keep scheduleUpdate
    // from ever announcing again.
    m_dirty = 0;
    QVariantMap changed;
    for (auto it = current.constBegin(); it != current.constEnd(); ++it) {
        const QVariant before = m_announced.value(it.key());
        // Maps holding object paths do not compare by value: compare the
        // paths and the rest apart.
        bool same = before == it.value();
        if (it.key() == QLatin1String("Metadata")) {
            QVariantMap a = before.toMap();
            QVariantMap b = it.value().toMap();
            same = a.take(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path()
                    == b.take(QStringLiteral("mpris:trackid")).value<QDBusObjectPath>().path()
                && a == b;
        }
        // A value that has returned to what was last announced, such as a volume going 50, 60, 50
        // within one pass, sends nothing.
        if (!same) {
            changed.insert(it.key(), it.value());
            m_announced.insert(it.key(), it.value());
        }
    }
    if (changed.isEmpty() || !isRegistered())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(objectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The signal's three arguments in their fixed order: interface, changed values, and names of
    // properties invalidated without a value, of which there are none.
    signal << playerInterface << changed << QStringList();
    m_bus.send(signal);
}

// Runs only from the player's timeChanged, so m_player is not checked. Last time 10000, 250 ms
// elapsed at rate 2 gives 10500 expected: 10520 passes quietly, 40000 emits seeked(40000000).
// While not playing, nothing is expected to elapse.
void MediaControls::followTime()
{
    const qint64 now = m_player->time();
    const qint64 elapsed = m_player->isPlaying() ? m_sinceLastTime.elapsed() : 0;
    const qint64 expected = m_lastTime + qRound64(elapsed * m_player->playback()->rate());
    // The baseline moves on at each call, so small timing errors never add up to a false seek.
    m_lastTime = now;
    m_sinceLastTime.restart();
    if (qAbs(now - expected) > seekThreshold)
        Q_EMIT seeked(now * 1000);
}

} // namespace Korvo
