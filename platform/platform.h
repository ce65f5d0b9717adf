#ifndef KORVO_PLATFORM_H
#define KORVO_PLATFORM_H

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

} // namespace Platform
} // namespace Korvo

#endif // KORVO_PLATFORM_H
