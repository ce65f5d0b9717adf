#ifndef ORVELLA_ELEVATIONEFFECTINTERCEPTOR_H
#define ORVELLA_ELEVATIONEFFECTINTERCEPTOR_H

#include <QtQml/QQmlAbstractUrlInterceptor>

namespace Orvella {

// The Material style draws each raised control (buttons, frames, menus,
// popups, the drawer) through a shader effect that adds its shadow. Qt
// Quick's software renderer draws no shader effects, so there such a control
// would lose its background altogether. Installed on an engine whose windows
// render in software, this gives the style an effect that draws the control
// as it is, without the shadow.
class ElevationEffectInterceptor : public QQmlAbstractUrlInterceptor
{
public:
    QUrl intercept(const QUrl &url, DataType type) override;
};

} // namespace Orvella

#endif // ORVELLA_ELEVATIONEFFECTINTERCEPTOR_H
