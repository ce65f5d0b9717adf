#ifndef KORVO_SCREENSAVERINHIBITOR_H
#define KORVO_SCREENSAVERINHIBITOR_H

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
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
    bool wanted() const;
    void update();
    void inhibit();
    void release(bool wait);

    QPointer<MediaPlayer> m_player;
    QDBusConnection m_bus;
    uint m_cookie = 0;
    bool m_requesting = false;
    bool m_unavailable = false;
    // The engine may drop and remake a video's output as it starts, or
    // stop between two entries: the request is withdrawn only once video
    // has stopped for a moment, not on every such blink.
    QTimer m_releaseDelay;
};

} // namespace Korvo

#endif // KORVO_SCREENSAVERINHIBITOR_H
