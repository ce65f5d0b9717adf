#ifndef KORVO_QMLMULTIMEDIA_PLUGIN_H
#define KORVO_QMLMULTIMEDIA_PLUGIN_H

namespace Korvo {
namespace Multimedia {

// Registers the QML module "Korvo.Multimedia" 1.0.
void initialize();

} // namespace Multimedia
} // namespace Korvo

#endif // KORVO_QMLMULTIMEDIA_PLUGIN_H
