#pragma once

#include <QtCore/QStringList>

QT_BEGIN_NAMESPACE
class QProcess;
QT_END_NAMESPACE

// Ends a test's child process and removes the files it was given once the
// test function returns, however it returns: a failed QVERIFY returns at
// once, and a player left running would be handed the next row's files.
class ProcessGuard
{
public:
    explicit ProcessGuard(QProcess &process);
    ~ProcessGuard();

    // A file or folder to remove at the end as well.
    void removeLater(const QString &path);

    // Asks the process to end, then kills it if it has not after
    // `timeout` milliseconds; returns once it has ended.
    static void stop(QProcess &process, int timeout = 15000);

private:
    Q_DISABLE_COPY(ProcessGuard)

    QProcess &m_process;
    QStringList m_paths;
};
