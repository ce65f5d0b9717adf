#ifndef ORVELLA_APPLICATIONDELEGATE_H
#define ORVELLA_APPLICATIONDELEGATE_H

#include <QtCore/QObject>

#include <memory>

QT_BEGIN_NAMESPACE
class QQmlApplicationEngine;
QT_END_NAMESPACE

namespace Orvella {

class ElevationEffectInterceptor;

class ApplicationDelegate : public QObject
{
    Q_OBJECT

public:
    explicit ApplicationDelegate(QObject *parent = nullptr);
    ~ApplicationDelegate() override;

    static void initializeAttributes();
    static void initializeBreakpad();
    static void initializeCredentials();
    // The desktop matches the window to its desktop entry and icon by these.
    static void initializeDesktopIdentity();
    static void initializeDeclarativeControlsStyle();
    static void initializeDeclarativeControlsFallbackStyle();
    static void initializeEnvironmentVariables();
    // Chooses how the window draws. Call once the application object
    // exists, before show().
    static void initializeSceneGraphBackend();
    static void initializeExternalResources();
    static void initializeFontDatabase();
    // Where the window keeps its settings, the identity among them.
    static QString settingsFileName();
    // A settings file that cannot be read is kept beside itself as
    // "<name>.broken" (the newest one only), and what could be read of it
    // is written afresh. Call before anything reads or writes the file.
    static void initializeSettingsFile(const QString &fileName = settingsFileName());

    bool show();
    void close();
    // The window document's root object, once shown.
    QObject *rootObject() const;

public Q_SLOTS:
    static void handleDebugMessage(QtMsgType type, const QMessageLogContext &context,
                                   const QString &message);

private:
    // Declared first: the engine uses it until close().
    std::unique_ptr<ElevationEffectInterceptor> m_elevationEffectInterceptor;
    QQmlApplicationEngine *m_engine = nullptr;
};

} // namespace Orvella

#endif // ORVELLA_APPLICATIONDELEGATE_H
