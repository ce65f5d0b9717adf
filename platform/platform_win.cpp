#include "platform.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>

#include <cstdio>
#include <windows.h>

namespace Korvo {
namespace Platform {

namespace {

// Runs on a thread of its own that the system starts for the event.
BOOL WINAPI handleConsoleControl(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        if (QCoreApplication *application = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(application, &QCoreApplication::quit, Qt::QueuedConnection);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

void attachParentConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS))
        std::freopen("CONOUT$", "w", stdout);
}

bool startInstaller(const QString &program, const QStringList &arguments,
                    const QString &workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

void quitOnTerminationRequest()
{
    // Reaches a program only while it is attached to a console; a session's
    // end otherwise comes as window messages, which the toolkit handles.
    SetConsoleCtrlHandler(handleConsoleControl, TRUE);
}

} // namespace Platform
} // namespace Korvo
