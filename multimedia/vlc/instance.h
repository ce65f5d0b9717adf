#ifndef VLC_INSTANCE_H
#define VLC_INSTANCE_H

#include <vlc/vlc.h>

#include <string>

namespace VLC {

class Instance
{
public:
    // Throws VLC::Error when the engine refuses to start.
    Instance(int argc, const char *const *argv);
    ~Instance();

    libvlc_instance_t *get() const { return m_instance; }

    // How the engine names the application to others: `name` to the sound
    // server, `http` (such as "Player/1.0"; the engine appends its own
    // version) to web servers.
    void setUserAgent(const std::string &name, const std::string &http);
    // The application's reverse-DNS id, version and icon name, which the
    // sound server shows beside its streams.
    void setAppId(const std::string &id, const std::string &version, const std::string &icon);

private:
    Instance(const Instance &) = delete;
    Instance &operator=(const Instance &) = delete;

    libvlc_instance_t *m_instance;
};

} // namespace VLC

#endif // VLC_INSTANCE_H
