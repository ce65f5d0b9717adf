#include "applicationdelegate.h"
#include "commandline.h"
#include "exitdeadline.h"
#include "qmlmultimedia_plugin.h"

#include "desktopintegration.h"
#include "platform.h"
#include "singleinstance.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using Orvella::ApplicationDelegate;

namespace {

// From the window's close to the end of the process, at most (ms).
constexpr int exitTimeout = 2500;

} // namespace

int main(int argc, char *argv[])
{
#ifdef __GLIBC__
    // Pictures and decoder buffers are large blocks, made and freed on the
    // engine's many threads. With glibc's moving threshold they soon come
    // from per-thread pools that only grow over a long session; a fixed one
    // maps each block on its own and gives it back when freed.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
#endif

    Korvo::Platform::attachParentConsole();
    qInstallMessageHandler(ApplicationDelegate::handleDebugMessage);
    ApplicationDelegate::initializeAttributes();

    QApplication application(argc, argv);
    // A logout or kill ends the player as closing its window does.
    Korvo::Platform::quitOnTerminationRequest();

    // The interface is Indonesian whatever the system's language.
    QTranslator translator;
    if (translator.load(QLocale(QLocale::Indonesian), QStringLiteral("orvellaplayer"),
                        QStringLiteral("_"), QStringLiteral(":/resources/l10n"))) {
        QCoreApplication::installTranslator(&translator);
        // Numbers and dates as Indonesian writes them ("1,25×"), in the
        // window and in Qt's own dialogs.
        QLocale::setDefault(QLocale(QLocale::Indonesian, QLocale::Indonesia));
    }

    // One window per user: a later start hands its files over and ends. The
    // window listens before it loads, so that a start at the same instant
    // reaches it rather than opening a second one.
    auto instance = std::make_unique<Korvo::SingleInstance>();
    const Orvella::CommandLine commandLine(QCoreApplication::arguments(), QDir::currentPath());
    if (instance->start(commandLine.sources()) == Korvo::SingleInstance::HandedOver)
        return 0;

    ApplicationDelegate::initializeBreakpad();
    ApplicationDelegate::initializeCredentials();
    ApplicationDelegate::initializeSettingsFile();
    ApplicationDelegate::initializeDesktopIdentity();
    ApplicationDelegate::initializeDeclarativeControlsStyle();
    ApplicationDelegate::initializeDeclarativeControlsFallbackStyle();
    ApplicationDelegate::initializeEnvironmentVariables();
    ApplicationDelegate::initializeSceneGraphBackend();
    ApplicationDelegate::initializeExternalResources();
    ApplicationDelegate::initializeFontDatabase();

    int result = 0;
    std::unique_ptr<Orvella::ExitDeadline> deadline;
    {
        ApplicationDelegate delegate;
        if (!delegate.show())
            return 1;

        QObject *window = delegate.rootObject();
        QObject::connect(instance.get(), &Korvo::SingleInstance::filesReceived, window,
                         [window](const QStringList &files) {
                             if (files.isEmpty())
                                 QMetaObject::invokeMethod(window, "bringToFront");
                             else
                                 QMetaObject::invokeMethod(window, "openMedia", Q_ARG(QVariant, QVariant(files)));
                         });
        Korvo::DesktopIntegration desktop(window);

        result = QApplication::exec();
        // The window has closed, and what the user keeps was written as it
        // did: from here the process ends in bounded time, whatever the media
        // engine does. Later starts open a window of their own.
        deadline = std::make_unique<Orvella::ExitDeadline>(exitTimeout, result);
        instance.reset();
    }
    if (!Korvo::Multimedia::engineReleased()) {
        // The engine still holds a stream on its threads, which the rest of
        // the way out (the library's own ends) would wait for or pull away.
        std::fflush(stdout);
        std::_Exit(result);
    }
    return result;
}
