#include "httpserver.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtNetwork/QSslConfiguration>
#include <QtNetwork/QSslSocket>

#include <memory>

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return header.second;
    }
    // A missing header and one with an empty value look the same to the caller.
    return QByteArray();
}

HttpServer::HttpServer(QObject *parent)
    : QTcpServer(parent)
{
    // Lets the request travel through queued connections and be recorded by QSignalSpy.
    qRegisterMetaType<HttpRequest>();
}

void HttpServer::setTls(const QSslCertificate &certificate, const QSslKey &key)
{
    m_certificate = certificate;
    m_key = key;
}

void HttpServer::setHandler(Handler handler)
{
    m_handler = std::move(handler);
}

bool HttpServer::start()
{
    // No port is given, so the system picks a free one. It is known only after this call has
    // succeeded.
    return listen(QHostAddress::LocalHost);
}

QUrl HttpServer::url(const QString &path) const
{
    QUrl url;
    // The scheme follows the certificate, as incomingConnection() does. The path has to start with
    // a slash, or the URL is invalid.
    url.setScheme(m_certificate.isNull() ? QStringLiteral("http") : QStringLiteral("https"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(serverPort());
    url.setPath(path);
    return url;
}

QByteArray HttpServer::responseHead(qint64 contentLength, const QByteArray &contentType)
{
    QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: " + contentType + "\r\n";
    // Zero is announced as well, so a client knows at once that the body is empty.
    if (contentLength >= 0)
        head += "Content-Length: " + QByteArray::number(contentLength) + "\r\n";
    head += "Connection: close\r\n\r\n";
    return head;
}

void HttpServer::respond(QTcpSocket *socket, const QByteArray &body, const QByteArray &contentType)
{
    socket->write(responseHead(body.size(), contentType) + body);
    // Closes only after the pending bytes are written; the socket is then deleted through the
    // connection made in serve().
    socket->disconnectFromHost();
}

void HttpServer::respondWithRanges(const HttpRequest &request, QTcpSocket *socket, const QByteArray &body,
                                   const QByteArray &contentType)
{
    const qint64 size = body.size();
    qint64 first = 0;
    qint64 last = size - 1;
    QByteArray status = "200 OK";
    const QByteArray range = request.header("Range").trimmed();
    if (range.startsWith("bytes=")) {
        const QList<QByteArray> bounds = range.mid(6).split('-');
        bool firstValid = false;
        first = bounds.value(0).toLongLong(&firstValid);
        bool lastValid = false;
        const qint64 asked = bounds.value(1).toLongLong(&lastValid);
        if (lastValid)
            last = qMin(asked, size - 1);
        if (!firstValid || first >= size || first > last) {
            socket->write("HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" + QByteArray::number(size)
                          + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        status = "206 Partial Content";
    }
    QByteArray head = "HTTP/1.1 " + status + "\r\nContent-Type: " + contentType
                      + "\r\nAccept-Ranges: bytes\r\nContent-Length: " + QByteArray::number(last - first + 1) + "\r\n";
    if (status.startsWith("206"))
        head += "Content-Range: bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/'
                + QByteArray::number(size) + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head);
    if (request.method != "HEAD")
        socket->write(body.mid(int(first), int(last - first + 1)));
    socket->disconnectFromHost();
}

void HttpServer::respondStatus(QTcpSocket *socket, const QByteArray &status)
{
    socket->write("HTTP/1.1 " + status + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    socket->disconnectFromHost();
}

bool HttpServer::makeCertificate(const QString &directory, QSslCertificate *certificate,
                                 QSslKey *key)
{
    const QString keyPath = directory + QStringLiteral("/server.key");
    const QString certificatePath = directory + QStringLiteral("/server.crt");
    QProcess openssl;
    // The tool reports errors on stderr; merged, they end up in the warning below.
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"),
                  { QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-nodes"),
                    QStringLiteral("-newkey"), QStringLiteral("ec"),
                    QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                    QStringLiteral("-keyout"), keyPath, QStringLiteral("-out"), certificatePath,
                    QStringLiteral("-days"), QStringLiteral("2"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                    QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1") });
    // Blocks for up to a minute. The wait also fails if openssl could not be started, and the exit
    // code means something only after a normal exit.
    if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit
        || openssl.exitCode() != 0) {
        qWarning("openssl failed: %s", openssl.readAll().constData());
        return false;
    }

    QFile keyFile(keyPath);
    QFile certificateFile(certificatePath);
    if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly))
        return false;
    *key = QSslKey(&keyFile, QSsl::Ec);
    *certificate = QSslCertificate(&certificateFile);
    // Files that open may still not parse. The two outputs have been overwritten by then, even if
    // this returns false.
    return !key->isNull() && !certificate->isNull();
}

void HttpServer::trust(const QSslCertificate &certificate)
{
    // This is a copy, so the change counts only once it is set again. Sockets that already exist
    // keep their old configuration.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificate(certificate);
    QSslConfiguration::setDefaultConfiguration(configuration);
}

// The sockets are not queued as pending connections, so nextPendingConnection() has nothing to
// return.
void HttpServer::incomingConnection(qintptr socketDescriptor)
{
    if (m_certificate.isNull()) {
        auto socket = new QTcpSocket(this);
        socket->setSocketDescriptor(socketDescriptor);
        serve(socket);
        return;
    }
    auto socket = new QSslSocket(this);
    socket->setSocketDescriptor(socketDescriptor);
    socket->setLocalCertificate(m_certificate);
    socket->setPrivateKey(m_key);
    serve(socket);
    // Comes last because the handshake needs the certificate and key. After it, serve() reads
    // decrypted data.
    socket->startServerEncryption();
}

void HttpServer::serve(QTcpSocket *socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // Shared with the lambda, so each connection keeps its own state between signals.
    auto buffer = std::make_shared<QByteArray>();
    auto handled = std::make_shared<bool>(false);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer, handled] {
        *buffer += socket->readAll();
        if (*handled)
            return;
        // A request may arrive in pieces: until the blank line is there, wait for the next signal.
        const int headEnd = buffer->indexOf("\r\n\r\n");
        if (headEnd < 0)
            return;

        HttpRequest request;
        // Splitting at '\n' leaves a '\r' on the lines, which trimmed() removes.
        const QList<QByteArray> lines = buffer->left(headEnd).split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.path = requestLine.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const int colon = lines.at(i).indexOf(':');
            if (colon > 0)
                request.headers.append({ lines.at(i).left(colon).trimmed(),
                                         lines.at(i).mid(colon + 1).trimmed() });
        }
        // Without the header this is 0 and the request ends with its head. With a head of 80 bytes
        // and a length of 12, the handler has to wait for 80 + 4 + 12 = 96 bytes.
        const int contentLength = request.header("Content-Length").toInt();
        if (buffer->size() < headEnd + 4 + contentLength)
            return;
        request.body = buffer->mid(headEnd + 4, contentLength);

        *handled = true;
        // Recorded first, so that slots and the handler already find it in requests().
        m_requests.append(request);
        Q_EMIT requestReceived(request);
        if (m_handler)
            m_handler(request, socket);
        else
            respond(socket, QByteArray());
    });
}
