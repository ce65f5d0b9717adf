#ifndef VLC_MEDIA_H
#define VLC_MEDIA_H

#include <vlc/vlc.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace VLC {

class Instance;

// A shared reference to an engine media. A media the engine could not create
// is a null reference, tested with isValid(); creating one never throws.
class Media
{
public:
    enum FromType {
        FromPath,
        FromLocation
    };

    Media() = default;
    Media(Instance &instance, const std::string &mrl, FromType type);

    // Takes over a reference the caller already owns.
    static Media adopt(libvlc_media_t *media);
    // Adds a reference of its own.
    static Media retain(libvlc_media_t *media);

    bool isValid() const { return m_media != nullptr; }
    libvlc_media_t *get() const { return m_media.get(); }

    std::string mrl() const;
    std::string meta(libvlc_meta_t type) const;
    void setMeta(libvlc_meta_t type, const std::string &value) const;
    libvlc_time_t duration() const;
    bool parseWithOptions(libvlc_media_parse_flag_t flags, int timeout);
    libvlc_media_parsed_status_t parsedStatus() const;
    void stopParse() const;
    // What the engine's reading found inside: the entries of a playlist
    // file, in order; empty for anything else.
    std::vector<Media> subitems() const;

    // A video track as the engine stores it. A track turned a quarter (or
    // mirrored across a diagonal) is handed over by the engine turned: its
    // picture is the stored one with width and height swapped.
    struct VideoTrack
    {
        // The engine's stream id (as libvlc_video_get_track() reports it).
        int id = -1;
        unsigned width = 0;
        unsigned height = 0;
        // 0 when the engine reports none.
        unsigned sampleNum = 0;
        unsigned sampleDen = 0;
        libvlc_video_orient_t orientation = libvlc_video_orient_top_left;
        // Pictures per second as a fraction; 0 when the engine reports none.
        unsigned frameRateNum = 0;
        unsigned frameRateDen = 0;

        bool transposed() const { return orientation >= libvlc_video_orient_left_top; }
        // The track as the engine delivers its pictures: size and sample
        // aspect swapped when it is turned a quarter.
        VideoTrack upright() const;
    };
    // The video tracks the engine knows of (none before it has read them).
    std::vector<VideoTrack> videoTracks() const;

    // The sample (pixel) aspect ratio of the first video track the engine
    // knows of, upright, as numerator and denominator; 1:1 when it reports
    // none.
    std::pair<unsigned, unsigned> videoSampleAspect() const;
    // The picture size of the first video track the engine knows of, as
    // shown (upright, sample aspect applied); 0 x 0 when it knows none.
    std::pair<unsigned, unsigned> videoDisplaySize() const;

    // An input option (":name=value") for every playback of this media.
    void addOption(const std::string &option) const;

    struct Slave
    {
        std::string uri;
        libvlc_media_slave_type_t type;
        unsigned priority;
    };
    // Extra files (subtitles, audio) the engine loads with this media, from
    // priority 0 (lowest) to 4 (the user's own choice, selected).
    bool addSlave(libvlc_media_slave_type_t type, unsigned priority, const std::string &uri) const;
    std::vector<Slave> slaves() const;

private:
    std::shared_ptr<libvlc_media_t> m_media;
};

} // namespace VLC

#endif // VLC_MEDIA_H
