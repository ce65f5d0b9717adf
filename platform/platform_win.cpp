#include "platform.h"

#include <QtCore/QProcess>

#include <cstdio>
#include <windows.h>

namespace Korvo {
namespace Platform {

void attachParentConsole()
{
    if (AttachConsole(ATTACH_PARENT_PROCESS))
        std::freopen("CONOUT$", "w", stdout);
}

bool startInstaller(const QString &program, const QStringList &arguments,
                    const QString &workingDirectory)
{
    return QProcess::startDetached(program, arguments, workingDirectory);
}

} // namespace Platform
} // namespace Korvo
