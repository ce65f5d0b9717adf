#include "platform.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Korvo {
namespace Platform {

namespace {

const int terminationSignals[] = { SIGTERM, SIGINT, SIGHUP };

// [0] is written by the signal handler, [1] read on the GUI thread.
int signalSockets[2] = { -1, -1 };

// Only async-signal-safe calls here: one byte down the pipe, errno kept.
void handleTerminationSignal(int signalNumber)
{
    const int savedErrno = errno;
    const char byte = char(signalNumber);
    ssize_t written = ::write(signalSockets[0], &byte, 1);
    Q_UNUSED(written)
    errno = savedErrno;
}

// A signal the parent chose to ignore (nohup, a background job) stays ignored.
void setDisposition(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : terminationSignals) {
        struct sigaction current = {};
        if (sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
            continue;
        sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace

void attachParentConsole()
{
}

bool startInstaller(const QString &program, const QStringList &arguments,
                    const QString &workingDirectory)
{
    // A downloaded file is not executable; make it so for its owner alone.
    if (!QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    return QProcess::startDetached(program, arguments, workingDirectory);
}

void quitOnTerminationRequest()
{
    QCoreApplication *application = QCoreApplication::instance();
    if (!application || signalSockets[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalSockets) != 0)
        return;
    // A handler must never block, even when signals pile up unread.
    ::fcntl(signalSockets[0], F_SETFL, ::fcntl(signalSockets[0], F_GETFL) | O_NONBLOCK);

    auto *notifier = new QSocketNotifier(signalSockets[1], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, application, [notifier] {
        char bytes[16];
        ssize_t received = ::read(signalSockets[1], bytes, sizeof bytes);
        Q_UNUSED(received)
        notifier->setEnabled(false);
        // Once teardown has begun, a second request ends the process at once.
        setDisposition(SIG_DFL);
        // Queued: a quit() before the event loop runs would be lost.
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                  Qt::QueuedConnection);
    });
    setDisposition(handleTerminationSignal);
}

} // namespace Platform
} // namespace Korvo
