#include "platform.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QProcess>

#include <cstdio>
#include <memory>
#include <windows.h>

namespace Korvo {
namespace Platform {

namespace {

// Set once the application object is gone, that is, once main() has torn
// everything down (the window, the temporary installer).
HANDLE teardownFinished = nullptr;

// How long a console close, logoff or shutdown may wait for that; the
// system itself ends the process after about 5 seconds.
const DWORD teardownTimeout = 4500;

void signalTeardownFinished()
{
    if (teardownFinished)
        SetEvent(teardownFinished);
}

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
            // For these the process ends as soon as the handler returns: let
            // the teardown finish first.
            if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && teardownFinished)
                WaitForSingleObject(teardownFinished, teardownTimeout);
            return TRUE;
        }
        return FALSE;
    default:
        return FALSE;
    }
}

// The user that owns a process's access token, compared by SID.
bool processUserEquals(HANDLE process, PSID user)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &token))
        return false;
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<BYTE[]> buffer(new BYTE[size ? size : 1]);
    bool same = false;
    if (size && GetTokenInformation(token, TokenUser, buffer.get(), size, &size))
        same = EqualSid(reinterpret_cast<TOKEN_USER *>(buffer.get())->User.Sid, user);
    CloseHandle(token);
    return same;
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
    if (!teardownFinished) {
        teardownFinished = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        // Runs while the application object is destroyed, after everything
        // main() owned is gone.
        qAddPostRoutine(signalTeardownFinished);
    }
    // Reaches a program only while it is attached to a console; a session's
    // end otherwise comes as window messages, which the toolkit handles.
    SetConsoleCtrlHandler(handleConsoleControl, TRUE);
}

QString privateRuntimeDirectory()
{
    return QString();
}

bool isSameUserPeer(qintptr descriptor)
{
    const HANDLE pipe = reinterpret_cast<HANDLE>(descriptor);
    DWORD flags = 0;
    if (descriptor == -1 || !GetNamedPipeInfo(pipe, &flags, nullptr, nullptr, nullptr))
        return false;
    ULONG peer = 0;
    const BOOL known = (flags & PIPE_SERVER_END) ? GetNamedPipeClientProcessId(pipe, &peer)
                                                 : GetNamedPipeServerProcessId(pipe, &peer);
    if (!known)
        return false;

    HANDLE ownToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &ownToken))
        return false;
    DWORD size = 0;
    GetTokenInformation(ownToken, TokenUser, nullptr, 0, &size);
    std::unique_ptr<BYTE[]> own(new BYTE[size ? size : 1]);
    const bool haveOwn = size && GetTokenInformation(ownToken, TokenUser, own.get(), size, &size);
    CloseHandle(ownToken);
    if (!haveOwn)
        return false;

    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, peer);
    if (!process)
        return false;
    const bool same = processUserEquals(process, reinterpret_cast<TOKEN_USER *>(own.get())->User.Sid);
    CloseHandle(process);
    return same;
}

QByteArray fileIdentity(const QString &path)
{
    Q_UNUSED(path)
    return QByteArray();
}

bool addFileName(const QString &path, const QString &name)
{
    Q_UNUSED(path)
    Q_UNUSED(name)
    return false;
}

bool openGLDrawsOnTheCpu()
{
    return false;
}

} // namespace Platform
} // namespace Korvo
