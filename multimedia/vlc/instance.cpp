/*
 * Holds one libVLC instance from construction to destruction and passes the application's identity
 * on to it.
 */
#include "instance.h"

#include "error.h"

#include <string>

namespace VLC {

Instance::Instance(int argc, const char *const *argv)
    : m_instance(libvlc_new(argc, argv))
{
    // A throwing constructor means the destructor does not run, so libvlc_release() is not reached
    // with a null instance. The engine's message is copied into the exception, with a fallback
    // when it is null or empty.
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

void Instance::setUserAgent(const std::string &name, const std::string &http)
{
    libvlc_set_user_agent(m_instance, name.c_str(), http.c_str());
}

void Instance::setAppId(const std::string &id, const std::string &version, const std::string &icon)
{
    libvlc_set_app_id(m_instance, id.c_str(), version.c_str(), icon.c_str());
}

} // namespace VLC
