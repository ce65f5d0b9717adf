#include "applicationdelegate.h"

#include "platform.h"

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
                        QStringLiteral("_"), QStringLiteral(":/resources/l10n")))
        QCoreApplication::installTranslator(&translator);

    ApplicationDelegate::initializeBreakpad();
    ApplicationDelegate::initializeCredentials();
    ApplicationDelegate::initializeDesktopIdentity();
    ApplicationDelegate::initializeDeclarativeControlsStyle();
    ApplicationDelegate::initializeDeclarativeControlsFallbackStyle();
    ApplicationDelegate::initializeEnvironmentVariables();
    ApplicationDelegate::initializeExternalResources();
    ApplicationDelegate::initializeFontDatabase();

    ApplicationDelegate delegate;
    if (!delegate.show())
        return 1;
    return QApplication::exec();
}
