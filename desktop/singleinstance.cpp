#include "singleinstance.h"

#include "platform.h"

#include <QtCore/QDebug>
#include <QtCore/QDeadlineTimer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLockFile>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

namespace Korvo {

namespace {

// Reaching a window that listens is immediate; the answer may take as long
// as a window that is still loading needs before its event loop runs.
const int connectTimeout = 5000;
const int answerTimeout = 30000;
// More than any command line holds; a peer that sends more is dropped.
const qint64 maximumRequest = 64 * 1024 * 1024;

const char socketName[] = "orvellaplayer.instance";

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
    if (m_server)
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
    socket.write(QJsonDocument(QJsonArray::fromStringList(files)).toJson(QJsonDocument::Compact) + '\n');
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
    // No socket options: with them the server is made elsewhere and renamed
    // into place, silently replacing a socket another window listens on. The
    // folder is private already.
    if (!m_server->listen(m_serverName)) {
        // Only a socket that refuses connections is left by a window that is
        // gone; one that accepts them belongs to a window that runs.
        if (m_server->serverError() != QAbstractSocket::AddressInUseError) {
            qDebug().noquote() << QStringLiteral("Later starts cannot reach this window: %1").arg(m_server->errorString());
            return false;
        }
        QLocalSocket probe;
        probe.connectToServer(m_serverName);
        const bool live = probe.waitForConnected(connectTimeout)
                          || (probe.error() != QLocalSocket::ConnectionRefusedError
                              && probe.error() != QLocalSocket::ServerNotFoundError);
        probe.abort();
        if (live || !QLocalServer::removeServer(m_serverName) || !m_server->listen(m_serverName)) {
            qDebug().noquote() << QStringLiteral("Later starts cannot reach this window: %1").arg(m_server->errorString());
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::receive);
    return true;
}

void SingleInstance::receive()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!Platform::isSameUserPeer(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        read(socket);
    }
}

void SingleInstance::read(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > maximumRequest)
            socket->abort();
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
    socket->write("ok\n");
    socket->flush();
    socket->disconnectFromServer();
    QMetaObject::invokeMethod(this, [this, files] { Q_EMIT filesReceived(files); }, Qt::QueuedConnection);
}

} // namespace Korvo
