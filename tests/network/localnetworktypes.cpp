/*
 * Registers two QML types that connect to addresses chosen at run time. QML constructs an element
 * with no arguments of its own, so registerTypes() puts the addresses into function-local statics
 * and the constructors pick them up there.
 */
#include "localnetworktypes.h"

#include <googleanalytics.h>
#include <silentupdater.h>

#include <QtQml/qqml.h>

namespace {

QUrl &manifestUrl()
{
    static QUrl url;
    return url;
}

QString &analyticsBaseUrl()
{
    static QString url;
    return url;
}

class LocalSilentUpdater : public Korvo::SilentUpdater
{
    Q_OBJECT

public:
    explicit LocalSilentUpdater(QObject *parent = nullptr)
        : SilentUpdater(manifestUrl(), parent)
    {
    }
};

class LocalGoogleAnalytics : public Korvo::GoogleAnalytics
{
    Q_OBJECT

public:
    explicit LocalGoogleAnalytics(QObject *parent = nullptr)
        : GoogleAnalytics(analyticsBaseUrl(), parent)
    {
    }
};

} // namespace

namespace LocalNetworkTypes {

void registerTypes(const QUrl &manifest, const QString &analyticsBase)
{
    // Set before any document creates an element, since each object reads its address while it is
    // constructed.
    manifestUrl() = manifest;
    analyticsBaseUrl() = analyticsBase;
    qmlRegisterType<LocalGoogleAnalytics>("Korvo.Network", 1, 0, "GoogleAnalytics");
    qmlRegisterType<LocalSilentUpdater>("Korvo.Network", 1, 0, "SilentUpdater");
}

} // namespace LocalNetworkTypes

#include "localnetworktypes.moc"
