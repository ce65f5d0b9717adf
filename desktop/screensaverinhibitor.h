#ifndef KORVO_SCREENSAVERINHIBITOR_H
#define KORVO_SCREENSAVERINHIBITOR_H

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtDBus/QDBusConnection>

namespace Korvo {

class MediaPlayer;

// Asks the desktop not to blank the screen while video plays, through
// org.freedesktop.ScreenSaver, and withdraws the request when it stops.
class ScreenSaverInhibitor : public QObject
{
    Q_OBJECT

public:
    ScreenSaverInhibitor(MediaPlayer *player, const QDBusConnection &bus, QObject *parent = nullptr);
    ~ScreenSaverInhibitor() override;

    bool isInhibiting() const { return m_cookie != 0; }

private:
    void update();
    void inhibit();
    void release(bool wait);

    QPointer<MediaPlayer> m_player;
    QDBusConnection m_bus;
    uint m_cookie = 0;
    bool m_requesting = false;
    bool m_unavailable = false;
};

} // namespace Korvo

#endif // KORVO_SCREENSAVERINHIBITOR_H
