#ifndef ORVELLA_HTTPSERVER_H
#define ORVELLA_HTTPSERVER_H

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QUrl>
#include <QtNetwork/QSslCertificate>
#include <QtNetwork/QSslKey>
#include <QtNetwork/QTcpServer>

#include <functional>

QT_BEGIN_NAMESPACE
class QTcpSocket;
QT_END_NAMESPACE

struct HttpRequest
{
    QByteArray method;
    QByteArray path;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The value of the first header of that name (compared without case).
    QByteArray header(const QByteArray &name) const;
};

// A minimal HTTP/1.1 server on 127.0.0.1, with TLS when given a certificate.
// One request per connection; the handler writes the response itself.
class HttpServer : public QTcpServer
{
    Q_OBJECT

public:
    using Handler = std::function<void(const HttpRequest &request, QTcpSocket *socket)>;

    explicit HttpServer(QObject *parent = nullptr);

    void setTls(const QSslCertificate &certificate, const QSslKey &key);
    void setHandler(Handler handler);
    bool start();

    QUrl url(const QString &path) const;
    QList<HttpRequest> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

    // The start of a 200 response; `contentLength` -1 announces no size, the
    // body then ends when the connection closes.
    static QByteArray responseHead(qint64 contentLength,
                                   const QByteArray &contentType = "application/octet-stream");
    // Writes a whole response and closes the connection.
    static void respond(QTcpSocket *socket, const QByteArray &body,
                        const QByteArray &contentType = "application/octet-stream");
    // Answers `request` as a file server does: the whole of `body`, or the
    // part a "Range: bytes=FIRST-[LAST]" header asks for (206), or 416 for
    // a range past its end; HEAD gets the head alone. Closes the connection.
    static void respondWithRanges(const HttpRequest &request, QTcpSocket *socket, const QByteArray &body,
                                  const QByteArray &contentType = "application/octet-stream");
    // A response with `status` ("404 Not Found") and no body.
    static void respondStatus(QTcpSocket *socket, const QByteArray &status);

    // Makes a throwaway self-signed certificate for 127.0.0.1 with openssl in
    // `directory`.
    static bool makeCertificate(const QString &directory, QSslCertificate *certificate,
                                QSslKey *key);
    // Trusts `certificate` as a CA, in this process only.
    static void trust(const QSslCertificate &certificate);

Q_SIGNALS:
    void requestReceived(const HttpRequest &request);

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void serve(QTcpSocket *socket);

    QSslCertificate m_certificate;
    QSslKey m_key;
    Handler m_handler;
    QList<HttpRequest> m_requests;
};

Q_DECLARE_METATYPE(HttpRequest)

#endif // ORVELLA_HTTPSERVER_H
