#include "applicationdelegate.h"
#include "commandline.h"

#include "desktopintegration.h"
#include "platform.h"
#include "singleinstance.h"

#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QTranslator>
#include <QtWidgets/QApplication>

using Orvella::ApplicationDelegate;

int main(int argc, char *argv[])
{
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
    Korvo::SingleInstance instance;
    const Orvella::CommandLine commandLine(QCoreApplication::arguments(), QDir::currentPath());
    if (instance.start(commandLine.sources()) == Korvo::SingleInstance::HandedOver)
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

    ApplicationDelegate delegate;
    if (!delegate.show())
        return 1;

    QObject *window = delegate.rootObject();
    QObject::connect(&instance, &Korvo::SingleInstance::filesReceived, window, [window](const QStringList &files) {
        if (files.isEmpty())
            QMetaObject::invokeMethod(window, "bringToFront");
        else
            QMetaObject::invokeMethod(window, "openMedia", Q_ARG(QVariant, QVariant(files)));
    });
    Korvo::DesktopIntegration desktop(window);

    return QApplication::exec();
}
