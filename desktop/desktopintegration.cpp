/*
 * Puts the player on the session bus. The constructor finds the MediaPlayer under the window and
 * hands it, with the bus connection, to MediaControls and ScreenSaverInhibitor; without a bus
 * neither is made and both pointers stay null.
 */
#include "desktopintegration.h"
#include "mediacontrols.h"
#include "screensaverinhibitor.h"

#include "mediaplayer.h"

#include <QtCore/QDebug>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusError>

namespace Korvo {

DesktopIntegration::DesktopIntegration(QObject *window, QObject *parent)
    : QObject(parent)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qDebug().noquote() << QStringLiteral("No session bus: no desktop media controls (%1)")
                                  .arg(bus.lastError().message());
        return;
    }
    // A null window, or one with no MediaPlayer below it, gives a null player, which both objects
    // accept.
    MediaPlayer *player = window ? window->findChild<MediaPlayer *>() : nullptr;
    m_mediaControls = new MediaControls(window, player, bus, this);
    m_screenSaverInhibitor = new ScreenSaverInhibitor(player, bus, this);
}

DesktopIntegration::~DesktopIntegration()
{
    // The screen-saver request goes first, while the bus name still stands.
    delete m_screenSaverInhibitor;
    delete m_mediaControls;
}

} // namespace Korvo
