#include "qmlnetwork_plugin.h"

namespace Korvo {
namespace Network {

void initialize()
{
}

} // namespace Network
} // namespace Korvo
