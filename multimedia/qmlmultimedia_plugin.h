#ifndef KORVO_QMLMULTIMEDIA_PLUGIN_H
#define KORVO_QMLMULTIMEDIA_PLUGIN_H

namespace Korvo {
namespace Multimedia {

// Registers the QML module "Korvo.Multimedia" 1.0.
void initialize();

// False once a media item's engine did not let go of a stream in time at its
// end: its threads still run, and the process must end without waiting for
// them (std::_Exit), what it keeps being written already.
bool engineReleased();
void markEngineStuck();

} // namespace Multimedia
} // namespace Korvo

#endif // KORVO_QMLMULTIMEDIA_PLUGIN_H
