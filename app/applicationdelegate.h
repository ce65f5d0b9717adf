#ifndef ORVELLA_APPLICATIONDELEGATE_H
#define ORVELLA_APPLICATIONDELEGATE_H

#include <QtCore/QObject>

QT_BEGIN_NAMESPACE
class QQmlApplicationEngine;
QT_END_NAMESPACE

namespace Orvella {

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
    static void initializeExternalResources();
    static void initializeFontDatabase();

    bool show();
    void close();
    // The window document's root object, once shown.
    QObject *rootObject() const;

public Q_SLOTS:
    static void handleDebugMessage(QtMsgType type, const QMessageLogContext &context,
                                   const QString &message);

private:
    QQmlApplicationEngine *m_engine = nullptr;
};

} // namespace Orvella

#endif // ORVELLA_APPLICATIONDELEGATE_H
