#include "processguard.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

ProcessGuard::ProcessGuard(QProcess &process)
    : m_process(process)
{
}

ProcessGuard::~ProcessGuard()
{
    stop(m_process);
    for (const QString &path : qAsConst(m_paths)) {
        if (QFileInfo(path).isDir())
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
    }
}

void ProcessGuard::removeLater(const QString &path)
{
    m_paths.append(path);
}

void ProcessGuard::stop(QProcess &process, int timeout)
{
    if (process.state() == QProcess::NotRunning)
        return;
    // Still starting: it cannot be asked yet, and it must not stay.
    if (process.state() == QProcess::Starting && !process.waitForStarted(timeout)) {
        process.kill();
        process.waitForFinished(30000);
        return;
    }
    process.terminate();
    if (!process.waitForFinished(timeout)) {
        process.kill();
        // A killed process ends; only its reaping is left to wait for.
        process.waitForFinished(30000);
    }
}
