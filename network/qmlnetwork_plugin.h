#ifndef KORVO_QMLNETWORK_PLUGIN_H
#define KORVO_QMLNETWORK_PLUGIN_H

namespace Korvo {
namespace Network {

// Registers the QML module "Korvo.Network" 1.0.
void initialize();

} // namespace Network
} // namespace Korvo

#endif // KORVO_QMLNETWORK_PLUGIN_H
