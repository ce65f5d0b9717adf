#ifndef KORVO_DESKTOPINTEGRATION_H
#define KORVO_DESKTOPINTEGRATION_H

#include <QtCore/QObject>

namespace Korvo {

class MediaControls;
class ScreenSaverInhibitor;

// The player's presence on the desktop's session bus: media controls and
// the screen-saver request, for the media item of the window document whose
// root is `window`. Without a session bus it does nothing, and says so once.
class DesktopIntegration : public QObject
{
    Q_OBJECT

public:
    explicit DesktopIntegration(QObject *window, QObject *parent = nullptr);
    ~DesktopIntegration() override;

    MediaControls *mediaControls() const { return m_mediaControls; }
    ScreenSaverInhibitor *screenSaverInhibitor() const { return m_screenSaverInhibitor; }

private:
    MediaControls *m_mediaControls = nullptr;
    ScreenSaverInhibitor *m_screenSaverInhibitor = nullptr;
};

} // namespace Korvo

#endif // KORVO_DESKTOPINTEGRATION_H
