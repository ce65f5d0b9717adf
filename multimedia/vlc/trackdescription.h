#ifndef VLC_TRACKDESCRIPTION_H
#define VLC_TRACKDESCRIPTION_H

#include <vlc/vlc.h>

#include <string>

namespace VLC {

// A copy of one element of an engine track description list.
class TrackDescription
{
public:
    explicit TrackDescription(const libvlc_track_description_t *description);

    int id() const { return m_id; }
    const std::string &name() const { return m_name; }

private:
    int m_id;
    std::string m_name;
};

} // namespace VLC

#endif // VLC_TRACKDESCRIPTION_H
