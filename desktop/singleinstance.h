#ifndef KORVO_SINGLEINSTANCE_H
#define KORVO_SINGLEINSTANCE_H

#include <QtCore/QObject>
#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QLocalServer;
QT_END_NAMESPACE

namespace Korvo {

// One window per user: a later start hands its files to the running window
// over a local socket in the user's runtime directory and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QObject *parent = nullptr);
    ~SingleInstance() override;

    // The files named on a command line, as file URLs made absolute against
    // the current directory; options are left out.
    static QStringList filesFromArguments(const QStringList &arguments);

    // True when a running window took `files` (none: it is only raised).
    bool handOver(const QStringList &files);
    // Starts answering later starts; a socket left by a window that is gone
    // is replaced.
    bool listen();

    QString serverName() const { return m_serverName; }

Q_SIGNALS:
    // A later start asked to open `files`, or only to raise the window.
    void filesReceived(const QStringList &files);

private:
    void receive();

    QString m_serverName;
    QLocalServer *m_server = nullptr;
};

} // namespace Korvo

#endif // KORVO_SINGLEINSTANCE_H
