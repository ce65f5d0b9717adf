#ifndef KORVO_SINGLEINSTANCE_H
#define KORVO_SINGLEINSTANCE_H

#include <QtCore/QObject>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QLocalServer;
class QLocalSocket;
QT_END_NAMESPACE

namespace Korvo {

// One window per user: a later start hands its files to the running window
// over a local socket and ends. The socket lives only where nobody else can
// reach it (a folder the user alone owns and writes), and both ends check
// that the other runs as the same user; without such a place every start
// has a window of its own.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum Role {
        HandedOver, // a running window took the files: end this start
        Primary,    // this start is the window later starts reach
        Alone       // a window of its own, which later starts do not reach
    };
    Q_ENUM(Role)

    enum HandOverResult {
        Delivered,
        NoServer, // nothing listens: the name is free, or left by a window that is gone
        Refused,  // something else holds the name, or did not answer
        TooLarge  // more files than a request may hold: nothing sent
    };
    Q_ENUM(HandOverResult)

    // A connection that has not brought a whole request within this time
    // (milliseconds) is closed; a request (one line) may hold this many bytes.
    // A connection carries one request: one more that came with it is
    // answered "refused", and after the answer the connection is closed.
    static constexpr int requestTimeout = 5000;
    static constexpr qint64 maximumRequest = 1024 * 1024;

    explicit SingleInstance(QObject *parent = nullptr);
    // For tests: the server name to use, or an empty one for no safe place.
    SingleInstance(const QString &serverName, QObject *parent);
    ~SingleInstance() override;

    // Hands `files` (sources as the command-line reader gives them; none:
    // only raise the window) to a running window, or else starts answering
    // later starts. Two starts at the same instant end with one window.
    Role start(const QStringList &files);

    HandOverResult handOver(const QStringList &files);
    // Starts answering later starts; replaces only a socket that no longer
    // accepts connections. At the end the socket is removed only while it is
    // still the one made here: another window may have made its own since.
    bool listen();

    // Empty where no safe place exists.
    QString serverName() const { return m_serverName; }
    // The server name for this user, or empty without a safe place.
    static QString defaultServerName();

Q_SIGNALS:
    // A later start asked to open `files`, or only to raise the window. Sent
    // after the later start has had its answer.
    void filesReceived(const QStringList &files);

private:
    bool isAnswering() const;
    void receive();
    void read(QLocalSocket *socket);
    void refuseFurtherRequests(QLocalSocket *socket);
    void expire(QLocalSocket *socket);

    QString m_serverName;
    QLocalServer *m_server = nullptr;
    // The socket file this window made, as Platform::fileIdentity() tells it.
    QByteArray m_socketFile;
};

} // namespace Korvo

#endif // KORVO_SINGLEINSTANCE_H
