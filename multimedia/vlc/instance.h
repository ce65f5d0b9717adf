#ifndef VLC_INSTANCE_H
#define VLC_INSTANCE_H

#include <vlc/vlc.h>

namespace VLC {

class Instance
{
public:
    // Throws VLC::Error when the engine refuses to start.
    Instance(int argc, const char *const *argv);
    ~Instance();

    libvlc_instance_t *get() const { return m_instance; }

private:
    Instance(const Instance &) = delete;
    Instance &operator=(const Instance &) = delete;

    libvlc_instance_t *m_instance;
};

} // namespace VLC

#endif // VLC_INSTANCE_H
