/*
 * Makes GoogleAnalytics and SilentUpdater creatable from QML; has to run before QML that imports
 * Korvo.Network is loaded.
 */
#include "qmlnetwork_plugin.h"

#include "googleanalytics.h"
#include "silentupdater.h"

#include <QtQml/qqml.h>

namespace Korvo {
namespace Network {

void initialize()
{
    qmlRegisterType<GoogleAnalytics>("Korvo.Network", 1, 0, "GoogleAnalytics");
    qmlRegisterType<SilentUpdater>("Korvo.Network", 1, 0, "SilentUpdater");
}

} // namespace Network
} // namespace Korvo
