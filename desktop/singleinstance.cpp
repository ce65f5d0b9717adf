#include "singleinstance.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtNetwork/QLocalServer>
#include <QtNetwork/QLocalSocket>

namespace Korvo {

namespace {

const int handOverTimeout = 5000;

QString instanceServerName()
{
#ifdef Q_OS_UNIX
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime + QStringLiteral("/orvellaplayer.instance");
#endif
    QString user = qEnvironmentVariable("USERNAME");
    if (user.isEmpty())
        user = qEnvironmentVariable("USER");
    return QStringLiteral("orvellaplayer-%1").arg(user);
}

} // namespace

SingleInstance::SingleInstance(QObject *parent)
    : QObject(parent)
    , m_serverName(instanceServerName())
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QStringList SingleInstance::filesFromArguments(const QStringList &arguments)
{
    QStringList files;
    for (int index = 1; index < arguments.size(); ++index) {
        const QString &argument = arguments.at(index);
        if (argument.isEmpty() || argument.startsWith(QLatin1Char('-')))
            continue;
        const QUrl url(argument);
        // A scheme of one letter is a drive, not a scheme.
        if (url.isValid() && url.scheme().size() > 1) {
            files.append(url.isLocalFile() ? QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).absoluteFilePath()).toString()
                                           : url.toString());
            continue;
        }
        files.append(QUrl::fromLocalFile(QFileInfo(QDir::current(), argument).absoluteFilePath()).toString());
    }
    return files;
}

bool SingleInstance::handOver(const QStringList &files)
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(handOverTimeout))
        return false;
    socket.write(QJsonDocument(QJsonArray::fromStringList(files)).toJson(QJsonDocument::Compact) + '\n');
    if (!socket.waitForBytesWritten(handOverTimeout))
        return false;
    // The running window confirms once it has taken the files.
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(handOverTimeout))
            return false;
    }
    return socket.readLine().trimmed() == "ok";
}

bool SingleInstance::listen()
{
    if (m_server)
        return m_server->isListening();
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        // Nobody answered on the name (handOver() came first), so whatever
        // holds it was left by a window that is gone.
        QLocalServer::removeServer(m_serverName);
        if (!m_server->listen(m_serverName)) {
            qDebug().noquote() << QStringLiteral("Later starts cannot reach this window: %1")
                                      .arg(m_server->errorString());
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::receive);
    return true;
}

void SingleInstance::receive()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QJsonDocument document = QJsonDocument::fromJson(socket->readLine());
            QStringList files;
            for (const QJsonValue &value : document.array()) {
                if (value.isString() && !value.toString().isEmpty())
                    files.append(value.toString());
            }
            Q_EMIT filesReceived(files);
            socket->write("ok\n");
            socket->disconnectFromServer();
        });
    }
}

} // namespace Korvo
