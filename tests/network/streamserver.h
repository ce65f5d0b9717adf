#ifndef ORVELLA_STREAMSERVER_H
#define ORVELLA_STREAMSERVER_H

#include "httpserver.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// What the tests of addresses play, served on 127.0.0.1 as a file server
// does (ranges answered): the test clip at "/clip.mp4", the same after
// 1.5 s at "/slow/clip.mp4" and, to the user name "user" with the password
// "secret" only, at "/private/clip.mp4"; a six-second HLS stream with its end
// under "/vod/" and without it, as a live stream is, under "/live/" (each
// "index.m3u8" and its segments). Anything else is not found.
class StreamServer : public HttpServer
{
    Q_OBJECT

public:
    explicit StreamServer(QObject *parent = nullptr);

    // Whether the media to serve could be made.
    bool isValid() const;
    // The folders of the two HLS streams.
    QString vodFolder() const { return m_vod; }
    QString liveFolder() const { return m_live; }

private:
    void serveRequest(const HttpRequest &request, QTcpSocket *socket);

    QByteArray m_clip;
    QString m_vod;
    QString m_live;
};

#endif // ORVELLA_STREAMSERVER_H
