#include "elevationeffectinterceptor.h"

namespace Orvella {

QUrl ElevationEffectInterceptor::intercept(const QUrl &url, DataType type)
{
    // The style's own file, wherever Qt is installed (or built in).
    if (type == QmlFile && url.path().endsWith(QLatin1String("/Controls.2/Material/ElevationEffect.qml")))
        return QUrl(QStringLiteral("qrc:/qml/common/FlatElevationEffect.qml"));
    return url;
}

} // namespace Orvella
