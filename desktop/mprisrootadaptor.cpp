/*
 * Answers the root MPRIS interface: the name and desktop entry come from QGuiApplication, the
 * supported types are fixed lists, and raising and quitting go on to MediaControls.
 */
#include "mprisrootadaptor.h"
#include "mediacontrols.h"

#include <QtGui/QGuiApplication>

namespace Korvo {

MprisRootAdaptor::MprisRootAdaptor(MediaControls *controls)
    : QDBusAbstractAdaptor(controls)
    , m_controls(controls)
{
}

QString MprisRootAdaptor::identity() const
{
    return QGuiApplication::applicationDisplayName();
}

QString MprisRootAdaptor::desktopEntry() const
{
    // The window's own name for the desktop: its entry's, without ".desktop".
    return QGuiApplication::desktopFileName();
}

// MediaControls::openUri() ignores URLs that are not local files, so a scheme added here needs
// support there too.
QStringList MprisRootAdaptor::supportedUriSchemes() const
{
    return {QStringLiteral("file")};
}

// A fixed list, not asked of the player, so it has to be kept up by hand.
QStringList MprisRootAdaptor::supportedMimeTypes() const
{
    return {QStringLiteral("audio/aac"),        QStringLiteral("audio/flac"),
            QStringLiteral("audio/mp4"),        QStringLiteral("audio/mpeg"),
            QStringLiteral("audio/ogg"),        QStringLiteral("audio/x-wav"),
            QStringLiteral("audio/x-matroska"), QStringLiteral("video/mp4"),
            QStringLiteral("video/mpeg"),       QStringLiteral("video/ogg"),
            QStringLiteral("video/webm"),       QStringLiteral("video/quicktime"),
            QStringLiteral("video/x-matroska"), QStringLiteral("video/x-msvideo")};
}

void MprisRootAdaptor::Raise()
{
    m_controls->raise();
}

// Returns before the window closes, as MediaControls only queues the request.
void MprisRootAdaptor::Quit()
{
    m_controls->quit();
}

} // namespace Korvo
