/*
 * Copies the id and name, turning a null name into an empty string.
 */
#include "trackdescription.h"

namespace VLC {

TrackDescription::TrackDescription(const libvlc_track_description_t *description)
    : m_id(description->i_id)
    , m_name(description->psz_name ? description->psz_name : "")
{
}

} // namespace VLC
