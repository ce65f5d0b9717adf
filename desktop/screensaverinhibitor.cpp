/*
 * Keeps one inhibit request open at the desktop's screen-saver service while video plays. Changes
 * in the player lead to update, which either asks for the request at once or starts a delay before
 * giving it up. The cookie the service returns stands for the open request and is needed to
 * withdraw it; 0 means none is held.
 */
#include "screensaverinhibitor.h"

#include "mediaplayer.h"
#include "video/videocontrol.h"

#include <QtCore/QDebug>
#include <QtGui/QGuiApplication>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

namespace Korvo {

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");
// In milliseconds.
constexpr int releaseDelay = 1000;

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(MediaPlayer *player, const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_bus(bus)
{
    m_releaseDelay.setSingleShot(true);
    m_releaseDelay.setInterval(releaseDelay);
    // Asked again on expiry, so that a request needed once more is kept.
    connect(&m_releaseDelay, &QTimer::timeout, this, [this] {
        if (!wanted())
            release(false);
    });
    if (!m_player)
        return;
    connect(m_player, &MediaPlayer::playingChanged, this, &ScreenSaverInhibitor::update);
    connect(m_player->video(), &VideoControl::hasVideoChanged, this, &ScreenSaverInhibitor::update);
    connect(m_player, &MediaPlayer::sourceChanged, this, &ScreenSaverInhibitor::update);
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // Quitting: the request must reach the desktop before the process ends.
    release(true);
}

bool ScreenSaverInhibitor::wanted() const
{
    return m_player && m_player->isPlaying() && m_player->video()->hasVideo();
}

// If video stops and is back after 400 ms, the timer is stopped and the cookie is still held, so
// no message is sent. A running delay is not restarted, so repeated signals cannot put off the
// release.
void ScreenSaverInhibitor::update()
{
    if (wanted()) {
        m_releaseDelay.stop();
        inhibit();
    } else if (m_cookie != 0 && !m_releaseDelay.isActive()) {
        m_releaseDelay.start();
    }
}

void ScreenSaverInhibitor::inhibit()
{
    // The reply comes later, so m_requesting keeps a second update from opening another request
    // whose cookie would replace the first.
    if (m_cookie != 0 || m_requesting || m_unavailable)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("Inhibit"));
    call << QGuiApplication::applicationDisplayName() << QStringLiteral("Playing video");
    m_requesting = true;
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *watcher) {
        watcher->deleteLater();
        m_requesting = false;
        const QDBusPendingReply<uint> reply = *watcher;
        if (reply.isError()) {
            // Said once: a desktop without the service stays without it.
            m_unavailable = true;
            qDebug().noquote() << QStringLiteral("The screen saver cannot be held off: %1")
                                      .arg(reply.error().message());
            return;
        }
        m_cookie = reply.value();
        // Playback may have stopped while the desktop answered.
        update();
    });
}

void ScreenSaverInhibitor::release(bool wait)
{
    if (m_cookie == 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, service, QStringLiteral("UnInhibit"));
    call << m_cookie;
    // Cleared before sending, so that one cookie is withdrawn only once and a later inhibit can
    // ask anew.
    m_cookie = 0;
    m_releaseDelay.stop();
    // Waits at most 2000 ms, so an unresponsive service cannot hold up quitting for long.
    if (wait)
        m_bus.call(call, QDBus::Block, 2000);
    else
        m_bus.asyncCall(call);
}

} // namespace Korvo
