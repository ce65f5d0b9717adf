#include "applicationdelegate.h"
#include "applicationconstants.h"
#include "commandline.h"
#include "elevationeffectinterceptor.h"

#include "history/settingsfile.h"
#include "platform.h"
#include "qmlmultimedia_plugin.h"
#include "qmlnetwork_plugin.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QSettings>
#include <QtCore/QStandardPaths>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtQml/QQmlApplicationEngine>
#include <QtQml/QQmlContext>
#include <QtQuick/QQuickWindow>
#include <QtQuickControls2/QQuickStyle>

#include <cstdio>

namespace Orvella {

ApplicationDelegate::ApplicationDelegate(QObject *parent)
    : QObject(parent)
    , m_elevationEffectInterceptor(new ElevationEffectInterceptor)
{
    QStringList searchPaths = QIcon::themeSearchPaths();
    searchPaths.append(QStringLiteral(":/resources/icons"));
    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(QStringLiteral("MaterialIcons"));
}

ApplicationDelegate::~ApplicationDelegate()
{
    close();
}

void ApplicationDelegate::initializeAttributes()
{
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
    QCoreApplication::setAttribute(Qt::AA_DisableWindowContextHelpButton, true);
}

void ApplicationDelegate::initializeBreakpad()
{
}

void ApplicationDelegate::initializeCredentials()
{
    QGuiApplication::setApplicationDisplayName(ApplicationConstants::applicationDisplayName());
    QCoreApplication::setApplicationName(ApplicationConstants::applicationName());
    QCoreApplication::setApplicationVersion(ApplicationConstants::applicationVersion());
    QCoreApplication::setOrganizationDomain(ApplicationConstants::organizationDomain());
    QCoreApplication::setOrganizationName(ApplicationConstants::organizationName());
}

void ApplicationDelegate::initializeDesktopIdentity()
{
    QGuiApplication::setDesktopFileName(QStringLiteral(ORVELLA_APPLICATION_ID));
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/resources/appicon/orvella-player.svg")));
}

void ApplicationDelegate::initializeDeclarativeControlsStyle()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

void ApplicationDelegate::initializeDeclarativeControlsFallbackStyle()
{
    QQuickStyle::setFallbackStyle(QStringLiteral("Material"));
}

void ApplicationDelegate::initializeEnvironmentVariables()
{
    // Point the engine at a plug-in directory shipped beside the program. The
    // variable is a plain list of paths that the engine splits on the path
    // separator and never unescapes, so the path goes in as it is. Without a
    // shipped directory the engine's own default stays in force: pointing it
    // at some parent directory instead would make it scan that whole tree.
    QDir dir(QCoreApplication::applicationDirPath());
    dir.cdUp();
    const QFileInfo plugins(dir.filePath(QStringLiteral("plugins/vlc")));
    if (!plugins.isDir())
        return;
    const QString path = plugins.canonicalFilePath();
    if (!path.isEmpty())
        qputenv("VLC_PLUGIN_PATH", QFile::encodeName(path));
}

void ApplicationDelegate::initializeSceneGraphBackend()
{
    // A backend the user named stays in force; naming the software one is
    // also recorded here, so that show() knows the window draws in software.
    const QString requested = qEnvironmentVariableIsSet("QMLSCENE_DEVICE")
                                  ? qEnvironmentVariable("QMLSCENE_DEVICE")
                                  : qEnvironmentVariable("QT_QUICK_BACKEND");
    if (!requested.isEmpty()) {
        if (requested == QLatin1String("software") || requested == QLatin1String("softwarecontext"))
            QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        return;
    }
    // Where OpenGL would be drawn by the CPU anyway (Mesa's llvmpipe on a
    // virtual or remote X display), Qt Quick's software renderer draws the
    // same window at a fraction of the cost: it redraws only what changed and
    // starts without loading a shader compiler.
    if (QGuiApplication::platformName() == QLatin1String("xcb") && Korvo::Platform::openGLDrawsOnTheCpu())
        QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
}

void ApplicationDelegate::initializeExternalResources()
{
    Korvo::Multimedia::initialize();
    Korvo::Network::initialize();
}

void ApplicationDelegate::initializeFontDatabase()
{
    static const char *const fonts[] = {
        "Roboto/Roboto-Black.ttf",   "Roboto/Roboto-BlackItalic.ttf",
        "Roboto/Roboto-Bold.ttf",    "Roboto/Roboto-BoldItalic.ttf",
        "Roboto/Roboto-Light.ttf",   "Roboto/Roboto-LightItalic.ttf",
        "Roboto/Roboto-Medium.ttf",  "Roboto/Roboto-MediumItalic.ttf",
        "Roboto/Roboto-Regular.ttf", "Roboto/Roboto-RegularItalic.ttf",
        "Roboto/Roboto-Thin.ttf",    "Roboto/Roboto-ThinItalic.ttf",
    };
    for (const char *font : fonts) {
        const QString path = QStringLiteral(":/resources/fonts/%1").arg(QLatin1String(font));
        if (QFile::exists(path))
            QFontDatabase::addApplicationFont(path);
    }
}

QString ApplicationDelegate::settingsFileName()
{
    // The same file as the window's document names.
#ifdef Q_OS_MACOS
    const QString name = QStringLiteral("com.orvella.orvellaplayer.ini");
#else
    const QString name = QStringLiteral("Orvella/orvellaplayer.ini");
#endif
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + name;
}

void ApplicationDelegate::initializeSettingsFile(const QString &fileName)
{
    const QFileInfo file(fileName);
    const QString nativeName = QDir::toNativeSeparators(fileName);
    if (file.isDir()) {
        // What the folder holds is the user's: it stays, and the window goes
        // on without stored settings.
        qWarning().noquote() << QStringLiteral("The settings file %1 is a folder: no settings are kept this time")
                                    .arg(nativeName);
        return;
    }
    if (!file.exists() || Korvo::SettingsFile::isReadable(fileName))
        return;

    // Whatever writes the file next would write only what could be read of
    // it: the whole of it is kept first. A copy that cannot be made leaves
    // the file as it is, and QSettings will not write over a file it cannot
    // open either.
    const QString broken = fileName + QStringLiteral(".broken");
    QFile original(fileName);
    const bool readable = original.open(QIODevice::ReadOnly);
    const QByteArray bytes = readable ? original.readAll() : QByteArray();
    QSaveFile copy(broken);
    // The flush is asked for: commit() alone replaces the older copy even
    // when the new one could not all be written (a full disk).
    if (!readable || original.error() != QFileDevice::NoError || !copy.open(QIODevice::WriteOnly)
        || copy.write(bytes) != bytes.size() || !copy.flush() || !copy.commit()) {
        qWarning().noquote() << QStringLiteral("The settings file %1 could not be read, nor kept as %2: it is left as it is")
                                    .arg(nativeName, QDir::toNativeSeparators(broken));
        return;
    }
    qWarning().noquote() << QStringLiteral("The settings file %1 could not be read: it is kept as %2 and a new one is written")
                                .arg(nativeName, QDir::toNativeSeparators(broken));
    QSettings settings(fileName, QSettings::IniFormat);
    const QStringList keys = settings.allKeys();
    if (keys.isEmpty()) {
        QFile::remove(fileName);
        return;
    }
    // Set once more, every key makes QSettings write the file again, with
    // what it could read.
    for (const QString &key : keys)
        settings.setValue(key, settings.value(key));
    settings.sync();
}

bool ApplicationDelegate::show()
{
    if (m_engine)
        return false;

    m_engine = new QQmlApplicationEngine(this);
    m_engine->addImportPath(QStringLiteral("qrc:/lib"));
    if (QQuickWindow::sceneGraphBackend() == QLatin1String("software"))
        m_engine->setUrlInterceptor(m_elevationEffectInterceptor.get());
    // What the window opens at start: the same reader serves later starts.
    m_engine->rootContext()->setContextProperty(
        QStringLiteral("commandLine"),
        new CommandLine(QCoreApplication::arguments(), QDir::currentPath(), m_engine));
    m_engine->load(QUrl(QStringLiteral("qrc:/qml/main.qml")));
    return m_engine->rootObjects().size() == 1;
}

QObject *ApplicationDelegate::rootObject() const
{
    if (!m_engine || m_engine->rootObjects().isEmpty())
        return nullptr;
    return m_engine->rootObjects().constFirst();
}

void ApplicationDelegate::close()
{
    delete m_engine;
    m_engine = nullptr;
}

void ApplicationDelegate::handleDebugMessage(QtMsgType type, const QMessageLogContext &context,
                                             const QString &message)
{
    Q_UNUSED(type)
    Q_UNUSED(context)
    const QByteArray line = message.toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace Orvella
