#ifndef KORVO_PLATFORM_H
#define KORVO_PLATFORM_H

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace Korvo {
namespace Platform {

// Connects standard output to the console of the process that started us, if
// any. The Windows executable is a GUI program without a console of its own;
// elsewhere standard output already is the terminal and nothing happens.
void attachParentConsole();

// Starts a downloaded installer detached from this process. Returns whether
// the process was started.
bool startInstaller(const QString &program, const QStringList &arguments,
                    const QString &workingDirectory);

// Lets the requests to end that the system sends a process (SIGTERM, SIGINT
// and SIGHUP; on Windows the console's close and Ctrl+C events) end the
// event loop the way closing the window does, so that everything is torn
// down in order and the exit status is 0. Call once the application object
// exists.
void quitOnTerminationRequest();

// A folder for the program's sockets that this user alone owns and can
// write: $XDG_RUNTIME_DIR when it is such a folder, else a folder of this
// user's own under the temporary directory, made if need be and checked
// before use. Empty where there is none (another user made it, or it is
// open to others). Not used on Windows, whose named pipes need no folder.
QString privateRuntimeDirectory();

// Whether the process at the other end of a connected local socket runs as
// the same user as this one (`descriptor` as QLocalSocket gives it).
bool isSameUserPeer(qintptr descriptor);

// What tells the file at `path` from any file put in its place later (its
// device and inode; a symbolic link is itself the file): equal only for the
// same file. Empty where nothing is there, and on Windows.
QByteArray fileIdentity(const QString &path);

// Gives the file at `path` the further name `name` (a hard link), which never
// replaces a file that has that name already. False then, where the link
// cannot be made, and on Windows.
bool addFileName(const QString &path, const QString &name);

// Whether OpenGL on this display can only be drawn by the CPU: an X server
// that offers no direct rendering (a virtual or remote display), or Mesa told
// to rasterise in software. Asks the X server that $DISPLAY names. False where
// this is not known, and on Windows, where Qt chooses its OpenGL itself.
bool openGLDrawsOnTheCpu();

} // namespace Platform
} // namespace Korvo

#endif // KORVO_PLATFORM_H
