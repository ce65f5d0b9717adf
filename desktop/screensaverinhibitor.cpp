#include "screensaverinhibitor.h"

#include "mediaplayer.h"

#include <QtCore/QDebug>
#include <QtGui/QGuiApplication>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusPendingCallWatcher>
#include <QtDBus/QDBusPendingReply>

namespace Korvo {

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString path = QStringLiteral("/org/freedesktop/ScreenSaver");

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(MediaPlayer *player, const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , m_player(player)
    , m_bus(bus)
{
    if (!m_player)
        return;
    connect(m_player, &MediaPlayer::playingChanged, this, &ScreenSaverInhibitor::update);
    connect(m_player, &MediaPlayer::hasVideoChanged, this, &ScreenSaverInhibitor::update);
    connect(m_player, &MediaPlayer::sourceChanged, this, &ScreenSaverInhibitor::update);
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // Quitting: the request must reach the desktop before the process ends.
    release(true);
}

void ScreenSaverInhibitor::update()
{
    const bool wanted = m_player && m_player->isPlaying() && m_player->hasVideo();
    if (wanted)
        inhibit();
    else
        release(false);
}

void ScreenSaverInhibitor::inhibit()
{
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
    m_cookie = 0;
    if (wait)
        m_bus.call(call, QDBus::Block, 2000);
    else
        m_bus.asyncCall(call);
}

} // namespace Korvo
