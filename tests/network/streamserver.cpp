/*
 * Reads the clip into memory once, keeps the folders of the two HLS streams, and answers each
 * request by its path. The constructor gives the base class a handler that forwards to
 * serveRequest(), which tries the fixed clip paths first and then the stream folders. Media that
 * could not be made leaves its member empty, so a test asks isValid() before it relies on the
 * answers.
 */
#include "streamserver.h"

#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtNetwork/QTcpSocket>

namespace {

// A file that cannot be opened gives the same empty array as an empty file; serveRequest() answers
// both with 404.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

StreamServer::StreamServer(QObject *parent)
    : HttpServer(parent)
    , m_clip(contents(TestMedia::clip()))
    , m_vod(TestMedia::hlsStream(false))
    , m_live(TestMedia::hlsStream(true))
{
    setHandler([this](const HttpRequest &request, QTcpSocket *socket) { serveRequest(request, socket); });
}

bool StreamServer::isValid() const
{
    return !m_clip.isEmpty() && !m_vod.isEmpty() && !m_live.isEmpty();
}

void StreamServer::serveRequest(const HttpRequest &request, QTcpSocket *socket)
{
    const QByteArray path = request.path;
    if (path == "/clip.mp4") {
        respondWithRanges(request, socket, m_clip, "video/mp4");
    } else if (path == "/slow/clip.mp4") {
        // The socket is the timer's context object: if it is destroyed within the 1.5 s, the
        // answer is dropped. The request is captured by value, as the reference does not last that
        // long.
        QTimer::singleShot(1500, socket, [request, socket, this] {
            respondWithRanges(request, socket, m_clip, "video/mp4");
        });
    } else if (path == "/private/clip.mp4") {
        if (request.header("Authorization") == "Basic " + QByteArray("user:secret").toBase64()) {
            respondWithRanges(request, socket, m_clip, "video/mp4");
        } else {
            socket->write("HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"clips\"\r\n"
                          "Content-Length: 0\r\nConnection: close\r\n\r\n");
            socket->disconnectFromHost();
        }
    } else if (path.startsWith("/vod/") || path.startsWith("/live/")) {
        const QString folder = path.startsWith("/vod/") ? m_vod : m_live;
        // For "/live/index.m3u8" the second slash is at 5, so the name is what follows from 6:
        // "index.m3u8".
        const QString name = QString::fromUtf8(path.mid(path.indexOf('/', 1) + 1));
        // A name with a further slash gets an empty body, and so the 404, without a look at the
        // disk.
        const QByteArray body = name.contains(QLatin1Char('/')) ? QByteArray() : contents(QDir(folder).filePath(name));
        if (body.isEmpty())
            respondStatus(socket, "404 Not Found");
        else
            respondWithRanges(request, socket, body,
                              name.endsWith(QLatin1String(".m3u8")) ? "application/vnd.apple.mpegurl" : "video/mp2t");
    } else {
        respondStatus(socket, "404 Not Found");
    }
}
