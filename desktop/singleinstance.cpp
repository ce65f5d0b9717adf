#include "singleinstance.h"

#include "platform.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLockFile>
#include <QtCore/QTimer>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

namespace Korvo {

namespace {

// Reaching a window that listens is immediate; the answer may take as long
// as a window that is still loading needs before its event loop runs.
const int connectTimeout = 5000;
const int answerTimeout = 30000;

const char socketName[] = "orvellaplayer.instance";
// Set on a connection once its request has had its answer.
const char answeredProperty[] = "answered";

} // namespace

QString SingleInstance::defaultServerName()
{
#ifdef Q_OS_WIN
    // A named pipe of the user's session, with the user's default security.
    QString user = qEnvironmentVariable("USERNAME");
    return QStringLiteral("orvellaplayer-%1").arg(user);
#else
    const QString folder = Platform::privateRuntimeDirectory();
    if (folder.isEmpty())
        return QString();
    return folder + QLatin1Char('/') + QLatin1String(socketName);
#endif
}

SingleInstance::SingleInstance(QObject *parent)
    : SingleInstance(defaultServerName(), parent)
{
}

SingleInstance::SingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent)
    , m_serverName(serverName)
{
}

SingleInstance::~SingleInstance()
{
    if (!m_server || !m_server->isListening())
        return;
    // The name may have been given to another window's socket since (once
    // this one's was removed): that one stays.
    if (!m_socketFile.isEmpty() && Platform::fileIdentity(m_serverName) == m_socketFile)
        QFile::remove(m_serverName);
    m_server->close();
}

SingleInstance::Role SingleInstance::start(const QStringList &files)
{
    if (m_serverName.isEmpty()) {
        qDebug().noquote() << QStringLiteral("No private folder for the window's socket: later starts open windows of their own");
        return Alone;
    }
    HandOverResult result = handOver(files);
    if (result == Delivered)
        return HandedOver;
    if (result == TooLarge)
        return Alone;
    if (result == NoServer) {
        // One start at a time decides who listens, so that a window that has
        // just begun to listen is reached, never replaced.
#ifdef Q_OS_WIN
        QLockFile lock(QDir::temp().filePath(m_serverName + QStringLiteral(".lock")));
#else
        QLockFile lock(m_serverName + QStringLiteral(".lock"));
#endif
        lock.setStaleLockTime(10000);
        if (lock.tryLock(answerTimeout)) {
            result = handOver(files);
            if (result == Delivered)
                return HandedOver;
            if (result == TooLarge)
                return Alone;
            if (result == NoServer && listen())
                return Primary;
        }
    }
    qDebug().noquote() << QStringLiteral("The running window could not be reached: this one is on its own");
    return Alone;
}

SingleInstance::HandOverResult SingleInstance::handOver(const QStringList &files)
{
    if (m_serverName.isEmpty())
        return Refused;
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(connectTimeout)) {
        switch (socket.error()) {
        case QLocalSocket::ServerNotFoundError:
        case QLocalSocket::ConnectionRefusedError:
            return NoServer;
        default:
            return Refused;
        }
    }
    // Nothing goes to a peer that runs as somebody else.
    if (!Platform::isSameUserPeer(socket.socketDescriptor())) {
        qDebug().noquote() << QStringLiteral("%1 belongs to another user: nothing handed over").arg(m_serverName);
        socket.abort();
        return Refused;
    }
    const QByteArray request = QJsonDocument(QJsonArray::fromStringList(files)).toJson(QJsonDocument::Compact) + '\n';
    if (request.size() > maximumRequest) {
        qDebug().noquote() << QStringLiteral("%1 files are more than the running window takes at once: this one opens them")
                                  .arg(files.size());
        socket.abort();
        return TooLarge;
    }
    socket.write(request);
    const QDeadlineTimer deadline(answerTimeout);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return Refused;
    }
    while (!socket.canReadLine()) {
        if (socket.state() != QLocalSocket::ConnectedState || deadline.hasExpired()
            || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return Refused;
    }
    return socket.readLine().trimmed() == "ok" ? Delivered : Refused;
}

bool SingleInstance::listen()
{
    if (m_serverName.isEmpty())
        return false;
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    // Only a socket that refuses connections is left by a window that is
    // gone; one that accepts them belongs to a window that runs.
    bool listening = false;
    bool taken = false;
#ifdef Q_OS_WIN
    listening = m_server->listen(m_serverName);
    if (!listening && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        taken = isAnswering();
        listening = !taken && QLocalServer::removeServer(m_serverName) && m_server->listen(m_serverName);
    }
#else
    // The socket is made under a name of this process's own and then given
    // the shared name by a hard link, which never replaces a file that is
    // there: a window that listens keeps its socket. (With socket options the
    // server would make it elsewhere and rename it into place, replacing
    // it.) The server knows only the name of its own, gone once the socket is
    // published; the shared one is removed at the end, and only while it is
    // still this socket.
    const QString ownName = m_serverName + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
    // Left behind, if at all, by an ended process of the same number.
    QLocalServer::removeServer(ownName);
    if (m_server->listen(ownName)) {
        m_socketFile = Platform::fileIdentity(ownName);
        listening = Platform::addFileName(ownName, m_serverName);
        if (!listening) {
            taken = isAnswering();
            if (!taken && QFile::remove(m_serverName))
                listening = Platform::addFileName(ownName, m_serverName);
        }
        QFile::remove(ownName);
    }
#endif
    if (!listening) {
        const QString reason = taken                   ? QStringLiteral("another window answers at %1").arg(m_serverName)
                               : m_server->isListening() ? QStringLiteral("%1 cannot be made").arg(m_serverName)
                                                         : m_server->errorString();
        qDebug().noquote() << QStringLiteral("Later starts cannot reach this window: %1").arg(reason);
        m_server->close();
        m_socketFile.clear();
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::receive);
    return true;
}

bool SingleInstance::isAnswering() const
{
    QLocalSocket probe;
    probe.connectToServer(m_serverName);
    const bool answering = probe.waitForConnected(connectTimeout)
                           || (probe.error() != QLocalSocket::ConnectionRefusedError
                               && probe.error() != QLocalSocket::ServerNotFoundError);
    probe.abort();
    return answering;
}

void SingleInstance::receive()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!Platform::isSameUserPeer(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // No more than a request is ever held for a peer, nor for longer than
        // it may take to come.
        socket->setReadBufferSize(maximumRequest);
        QTimer::singleShot(requestTimeout, Qt::PreciseTimer, socket, [this, socket] { expire(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    if (!socket->canReadLine()) {
        // The buffer holds a request's bytes at most: full and without an
        // end, the request is over the limit.
        if (socket->bytesAvailable() >= maximumRequest) {
            qWarning().noquote() << QStringLiteral("A later start sent more than %1 bytes: refused").arg(maximumRequest);
            socket->abort();
        }
        return;
    }
    // One request per connection: whatever follows the first is a request
    // nobody answers "ok" to, and is not read.
    if (socket->property(answeredProperty).toBool()) {
        refuseFurtherRequests(socket);
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(socket->readLine());
    QStringList files;
    for (const QJsonValue &value : document.array()) {
        if (value.isString() && !value.toString().isEmpty())
            files.append(value.toString());
    }
    // The later start has its answer at once and ends; the files are opened
    // afterwards.
    socket->setProperty(answeredProperty, true);
    socket->write("ok\n");
    if (socket->bytesAvailable() > 0) {
        refuseFurtherRequests(socket);
    } else {
        socket->flush();
        socket->disconnectFromServer();
    }
    QMetaObject::invokeMethod(this, [this, files] { Q_EMIT filesReceived(files); }, Qt::QueuedConnection);
}

void SingleInstance::refuseFurtherRequests(QLocalSocket *socket)
{
    qWarning().noquote() << QStringLiteral("A later start sent more than one request on a connection: refused");
    socket->write("refused\n");
    socket->flush();
    // Nothing more is read: what came stays unread until the socket closes.
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->disconnectFromServer();
}

void SingleInstance::expire(QLocalSocket *socket)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    // What came while the window was busy elsewhere still counts.
    socket->waitForReadyRead(0);
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    qDebug().noquote() << QStringLiteral("A later start sent no whole request within %1 s: disconnected")
                              .arg(requestTimeout / 1000);
    socket->abort();
}

} // namespace Korvo
