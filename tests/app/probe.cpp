// Runs one start-up step in a fresh process, for the tests that need one:
//   probe env   prints VLC_PLUGIN_PATH after exporting the plug-in directory
//   probe log   writes a few messages through the installed handler
//   probe attributes   prints the application attributes set before start-up
//   probe backend   prints the scene graph backend chosen for the display
#include "applicationdelegate.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickWindow>

#include <cstdio>

using Orvella::ApplicationDelegate;

int main(int argc, char *argv[])
{
    qInstallMessageHandler(ApplicationDelegate::handleDebugMessage);
    if (argc > 1 && qstrcmp(argv[1], "attributes") == 0) {
        ApplicationDelegate::initializeAttributes();
        QCoreApplication application(argc, argv);
        std::printf("high-dpi:%d no-help-button:%d\n",
                    int(QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling)),
                    int(QCoreApplication::testAttribute(Qt::AA_DisableWindowContextHelpButton)));
        return 0;
    }
    if (argc > 1 && qstrcmp(argv[1], "backend") == 0) {
        QGuiApplication application(argc, argv);
        ApplicationDelegate::initializeSceneGraphBackend();
        std::printf("backend:%s\n", qPrintable(QQuickWindow::sceneGraphBackend()));
        return 0;
    }
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString mode = arguments.value(1);

    if (mode == QLatin1String("env")) {
        ApplicationDelegate::initializeEnvironmentVariables();
        if (qEnvironmentVariableIsSet("VLC_PLUGIN_PATH"))
            std::printf("set:%s\n", qgetenv("VLC_PLUGIN_PATH").constData());
        else
            std::printf("unset\n");
        return 0;
    }
    if (mode == QLatin1String("log")) {
        qDebug() << "[SU]: temporary file path is" << QStringLiteral("/tmp/x");
        qWarning("first line\nsecond line");
        qInfo("%s", "Grüße ✓");
        qCritical("critical");
        return 0;
    }
    return 2;
}
