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
        Refused   // something else holds the name, or did not answer
    };
    Q_ENUM(HandOverResult)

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
    // accepts connections.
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
    void receive();
    void read(QLocalSocket *socket);

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};

} // namespace Korvo

#endif // KORVO_SINGLEINSTANCE_H
