/*
 * Declares the root MPRIS interface for Qt to export, with properties and public slots as its
 * D-Bus members. The abilities are constants, identity and supported types are computed on
 * reading, and the two slots are carried out by MediaControls.
 */
#ifndef KORVO_MPRISROOTADAPTOR_H
#define KORVO_MPRISROOTADAPTOR_H

#include <QtCore/QStringList>
#include <QtDBus/QDBusAbstractAdaptor>

namespace Korvo {

class MediaControls;

// org.mpris.MediaPlayer2: who the player is, raising and quitting it.
class MprisRootAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool CanSetFullscreen READ canSetFullscreen)
    Q_PROPERTY(bool Fullscreen READ fullscreen)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    // The controls become parent and owner, which is also how registerObject() finds this adaptor.
    explicit MprisRootAdaptor(MediaControls *controls);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    // Fits the Fullscreen property, which has no WRITE function and so cannot be set from the bus.
    bool canSetFullscreen() const { return false; }
    bool fullscreen() const { return false; }
    bool hasTrackList() const { return false; }
    QString identity() const;
    QString desktopEntry() const;
    QStringList supportedUriSchemes() const;
    QStringList supportedMimeTypes() const;

public Q_SLOTS:
    void Raise();
    void Quit();

private:
    // The parent, not owned here.
    MediaControls *m_controls;
};

} // namespace Korvo

#endif // KORVO_MPRISROOTADAPTOR_H
