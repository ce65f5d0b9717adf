/*
 * Holds a libVLC media in a shared_ptr whose deleter is libvlc_media_release, so copies share one
 * engine reference and the last of them gives it back. On a null reference the engine is not
 * called: reads give empty or neutral values, and changes do nothing or return false. Strings,
 * tracks and slaves that the engine hands out are copied into C++ values and released before the
 * method returns.
 */
#include "media.h"

#include "instance.h"

namespace VLC {

namespace {

// Takes ownership of a string the engine allocated, which has to go back through libvlc_free().
// Null becomes an empty string, so a missing value and an empty one look alike.
std::string takeString(char *text)
{
    if (!text)
        return std::string();
    std::string result(text);
    libvlc_free(text);
    return result;
}

// The first video track the engine knows of, upright; all 0 without one
// (or before the engine has read the media).
Media::VideoTrack firstVideoTrack(const Media &media)
{
    const std::vector<Media::VideoTrack> tracks = media.videoTracks();
    return tracks.empty() ? Media::VideoTrack() : tracks.front().upright();
}

} // namespace

Media::Media(Instance &instance, const std::string &mrl, FromType type)
{
    libvlc_media_t *media = type == FromPath
                                ? libvlc_media_new_path(instance.get(), mrl.c_str())
                                : libvlc_media_new_location(instance.get(), mrl.c_str());
    if (media)
        m_media.reset(media, libvlc_media_release);
}

// Adds no reference: a borrowed pointer passed here would be released once too often. Borrowed
// ones go through retain().
Media Media::adopt(libvlc_media_t *media)
{
    Media result;
    if (media)
        result.m_media.reset(media, libvlc_media_release);
    return result;
}

Media Media::retain(libvlc_media_t *media)
{
    if (media)
        libvlc_media_retain(media);
    return adopt(media);
}

std::string Media::mrl() const
{
    return m_media ? takeString(libvlc_media_get_mrl(m_media.get())) : std::string();
}

std::string Media::meta(libvlc_meta_t type) const
{
    return m_media ? takeString(libvlc_media_get_meta(m_media.get(), type)) : std::string();
}

void Media::setMeta(libvlc_meta_t type, const std::string &value) const
{
    if (m_media)
        libvlc_media_set_meta(m_media.get(), type, value.c_str());
}

libvlc_time_t Media::duration() const
{
    return m_media ? libvlc_media_get_duration(m_media.get()) : -1;
}

// True means that the engine took the request. The reading goes on in its own threads, and
// parsedStatus() tells the outcome.
bool Media::parseWithOptions(libvlc_media_parse_flag_t flags, int timeout)
{
    return m_media && libvlc_media_parse_with_options(m_media.get(), flags, timeout) == 0;
}

// The engine's named statuses start at 1, so 0 matches none of them.
libvlc_media_parsed_status_t Media::parsedStatus() const
{
    return m_media ? libvlc_media_get_parsed_status(m_media.get()) : libvlc_media_parsed_status_t(0);
}

void Media::stopParse() const
{
    if (m_media)
        libvlc_media_parse_stop(m_media.get());
}

std::vector<Media> Media::subitems() const
{
    std::vector<Media> result;
    libvlc_media_list_t *list = m_media ? libvlc_media_subitems(m_media.get()) : nullptr;
    if (!list)
        return result;
    // The lock keeps the count and the entries in step. Each entry comes with a reference for the
    // caller, which adopt() takes over; the list carries one too, released at the end.
    libvlc_media_list_lock(list);
    const int count = libvlc_media_list_count(list);
    for (int index = 0; index < count; ++index) {
        Media item = adopt(libvlc_media_list_item_at_index(list, index));
        if (item.isValid())
            result.push_back(item);
    }
    libvlc_media_list_unlock(list);
    libvlc_media_list_release(list);
    return result;
}

// A stored 1920 x 1080 with sample aspect 4:3 becomes 1080 x 1920 with 3:4. The orientation stays
// as it was, so a second call would swap everything back.
Media::VideoTrack Media::VideoTrack::upright() const
{
    if (!transposed())
        return *this;
    VideoTrack turned = *this;
    std::swap(turned.width, turned.height);
    std::swap(turned.sampleNum, turned.sampleDen);
    return turned;
}

std::vector<Media::VideoTrack> Media::videoTracks() const
{
    std::vector<VideoTrack> result;
    if (!m_media)
        return result;
    libvlc_media_track_t **tracks = nullptr;
    const unsigned count = libvlc_media_tracks_get(m_media.get(), &tracks);
    for (unsigned index = 0; index < count; ++index) {
        const libvlc_media_track_t *track = tracks[index];
        // The engine lists audio and subtitle tracks too. `video` shares a union with their
        // details, so the type has to be tested first.
        if (track->i_type != libvlc_track_video || !track->video)
            continue;
        const libvlc_video_track_t &video = *track->video;
        result.push_back({track->i_id, video.i_width, video.i_height, video.i_sar_num, video.i_sar_den,
                          video.i_orientation, video.i_frame_rate_num, video.i_frame_rate_den});
    }
    if (tracks)
        libvlc_media_tracks_release(tracks, count);
    return result;
}

std::pair<unsigned, unsigned> Media::videoSampleAspect() const
{
    const VideoTrack track = firstVideoTrack(*this);
    if (track.sampleNum > 0 && track.sampleDen > 0)
        return {track.sampleNum, track.sampleDen};
    return {1, 1};
}

std::pair<unsigned, unsigned> Media::videoDisplaySize() const
{
    const VideoTrack track = firstVideoTrack(*this);
    std::pair<unsigned, unsigned> size(track.width, track.height);
    // 720 x 576 at 64:45 gives 1024 x 576. The test also keeps a zero denominator out of the
    // division.
    if (track.sampleNum > 0 && track.sampleDen > 0)
        size.first = unsigned(double(size.first) * track.sampleNum / track.sampleDen + 0.5);
    return size;
}

void Media::addOption(const std::string &option) const
{
    if (m_media)
        libvlc_media_add_option(m_media.get(), option.c_str());
}

bool Media::addSlave(libvlc_media_slave_type_t type, unsigned priority, const std::string &uri) const
{
    return m_media && libvlc_media_slaves_add(m_media.get(), type, priority, uri.c_str()) == 0;
}

std::vector<Media::Slave> Media::slaves() const
{
    std::vector<Slave> result;
    if (!m_media)
        return result;
    libvlc_media_slave_t **slaves = nullptr;
    const unsigned count = libvlc_media_slaves_get(m_media.get(), &slaves);
    for (unsigned index = 0; index < count; ++index)
        result.push_back({slaves[index]->psz_uri ? slaves[index]->psz_uri : std::string(), slaves[index]->i_type,
                          slaves[index]->i_priority});
    if (slaves)
        libvlc_media_slaves_release(slaves, count);
    return result;
}

} // namespace VLC
