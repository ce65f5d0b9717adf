#include "platform.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>

namespace Korvo {
namespace Platform {

void attachParentConsole()
{
}

bool startInstaller(const QString &program, const QStringList &arguments,
                    const QString &workingDirectory)
{
    // A downloaded file is not executable; make it so for its owner alone.
    if (!QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    return QProcess::startDetached(program, arguments, workingDirectory);
}

} // namespace Platform
} // namespace Korvo
