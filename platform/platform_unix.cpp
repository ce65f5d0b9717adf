#include "platform.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef KORVO_HAVE_XCB
#include <xcb/xcb.h>
#endif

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

// A real folder (not a link to one), owned by this user, that nobody else
// may write to or list.
bool isPrivateFolder(const QString &path, mode_t forbidden)
{
    struct stat status = {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & forbidden) == 0;
}

// Read as Mesa reads its boolean settings.
bool isMesaTrue(const QByteArray &value)
{
    const QByteArray lower = value.toLower();
    return lower == "1" || lower == "true" || lower == "y" || lower == "yes";
}

} // namespace

QString privateRuntimeDirectory()
{
    const QString runtime = QFile::decodeName(qgetenv("XDG_RUNTIME_DIR"));
    if (QDir::isAbsolutePath(runtime) && isPrivateFolder(runtime, S_IWGRP | S_IWOTH))
        return runtime;

    // Named by the user id: a user name may be missing or shared.
    const QString folder = QDir::tempPath() + QStringLiteral("/orvellaplayer-%1").arg(::geteuid());
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return QString();
    return isPrivateFolder(folder, S_IRWXG | S_IRWXO) ? folder : QString();
}

bool isSameUserPeer(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
    struct ucred credentials = {};
    socklen_t size = sizeof credentials;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0
        || size != sizeof credentials)
        return false;
    return credentials.uid == ::geteuid();
}

QByteArray fileIdentity(const QString &path)
{
    struct stat status = {};
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QByteArray();
    return QByteArray::number(quint64(status.st_dev)) + ':' + QByteArray::number(quint64(status.st_ino));
}

bool addFileName(const QString &path, const QString &name)
{
    return ::link(QFile::encodeName(path).constData(), QFile::encodeName(name).constData()) == 0;
}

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

bool openGLDrawsOnTheCpu()
{
    if (isMesaTrue(qgetenv("LIBGL_ALWAYS_SOFTWARE")))
        return true;
#ifdef KORVO_HAVE_XCB
    // Without DRI3 or DRI2 a client cannot reach the graphics hardware, and
    // Mesa rasterises on the CPU. Both questions go in one round trip.
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    bool cpuOnly = false;
    if (!xcb_connection_has_error(connection)) {
        const char *const extensions[] = { "DRI3", "DRI2" };
        xcb_query_extension_cookie_t cookies[2];
        for (int i = 0; i < 2; ++i)
            cookies[i] = xcb_query_extension(connection, uint16_t(qstrlen(extensions[i])), extensions[i]);
        cpuOnly = true;
        for (const xcb_query_extension_cookie_t &cookie : cookies) {
            xcb_query_extension_reply_t *reply = xcb_query_extension_reply(connection, cookie, nullptr);
            if (!reply || reply->present)
                cpuOnly = false;
            std::free(reply);
        }
    }
    xcb_disconnect(connection);
    return cpuOnly;
#else
    return false;
#endif
}

} // namespace Platform
} // namespace Korvo
