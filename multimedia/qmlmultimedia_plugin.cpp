#include "qmlmultimedia_plugin.h"

namespace Korvo {
namespace Multimedia {

void initialize()
{
}

} // namespace Multimedia
} // namespace Korvo
