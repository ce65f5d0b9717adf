#include "instance.h"

#include "error.h"

#include <string>

namespace VLC {

Instance::Instance(int argc, const char *const *argv)
    : m_instance(libvlc_new(argc, argv))
{
    if (!m_instance) {
        const char *reason = libvlc_errmsg();
        throw Error(reason && *reason
                        ? std::string(reason)
                        : std::string("libvlc_new() failed; the engine library or its plug-ins may be missing"));
    }
}

Instance::~Instance()
{
    libvlc_release(m_instance);
}

} // namespace VLC
