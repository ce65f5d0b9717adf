/*
 * Wraps one libVLC media player. setMedia(), play() and stop() wait for m_inputGate and hold it
 * while the engine works; methods that ask about or steer the running input mostly just try it,
 * and return a neutral value at once when it is taken. State, volume and mute go to the engine
 * without the gate. Pictures take another path: the engine calls static functions with a pointer
 * to a stored set of callbacks, and these pass the call on to the handlers.
 */
#include "mediaplayer.h"

#include "error.h"
#include "instance.h"

#include <chrono>
#include <thread>

// The engine's own object API, for the one setting its library interface
// cannot make (automatic deinterlacing, below).
#include <vlc_common.h>
#include <vlc_variables.h>

namespace VLC {

namespace {

// Entered unless a stop, media change or start holds the gate.
class Gate
{
public:
    // Does not wait, so an engine callback that asks for the time while stop() waits for that
    // callback gets an answer instead of a deadlock. Gated calls shut each other out too: of two
    // made at once from two threads, one may get its fallback value. The mutex is not recursive,
    // so a gated method must not call another one.
    explicit Gate(std::mutex &mutex)
        : m_lock(mutex, std::try_to_lock)
    {
    }
    bool entered() const { return m_lock.owns_lock(); }

private:
    std::unique_lock<std::mutex> m_lock;
};

// The result is built before the release, which frees the whole list at once. A null list gives an
// empty vector.
std::vector<TrackDescription> takeDescriptions(libvlc_track_description_t *list)
{
    std::vector<TrackDescription> result;
    for (const libvlc_track_description_t *element = list; element; element = element->p_next)
        result.emplace_back(element);
    if (list)
        libvlc_track_description_list_release(list);
    return result;
}

} // namespace

MediaPlayer::MediaPlayer(Instance &instance)
    : m_mediaPlayer(libvlc_media_player_new(instance.get()))
{
    if (!m_mediaPlayer)
        throw Error("libvlc_media_player_new() failed");
}

// The engine's event manager belongs to its player, so the handlers are detached while the player
// still exists.
MediaPlayer::~MediaPlayer()
{
    m_eventManager.reset();
    libvlc_media_player_release(m_mediaPlayer);
}

MediaPlayerEventManager &MediaPlayer::eventManager()
{
    if (!m_eventManager)
        m_eventManager.reset(new MediaPlayerEventManager(m_mediaPlayer));
    return *m_eventManager;
}

// The engine returns a reference that the caller owns, hence adopt(): retain() would leak one.
// Without a media the result is invalid.
Media MediaPlayer::media() const
{
    return Media::adopt(libvlc_media_player_get_media(m_mediaPlayer));
}

void MediaPlayer::setMedia(const Media *media)
{
    std::lock_guard<std::mutex> gate(m_inputGate);
    libvlc_media_player_set_media(m_mediaPlayer, media ? media->get() : nullptr);
}

bool MediaPlayer::play()
{
    std::lock_guard<std::mutex> gate(m_inputGate);
    return libvlc_media_player_play(m_mediaPlayer) == 0;
}

void MediaPlayer::setPause(bool pause)
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return;
    libvlc_media_player_set_pause(m_mediaPlayer, pause ? 1 : 0);
}

// The engine returns once its input and outputs have ended, which may take a while. Meanwhile the
// gated methods answer with their fallbacks.
void MediaPlayer::stop()
{
    std::lock_guard<std::mutex> gate(m_inputGate);
    libvlc_media_player_stop(m_mediaPlayer);
}

bool MediaPlayer::isPlaying() const
{
    return libvlc_media_player_is_playing(m_mediaPlayer) != 0;
}

libvlc_state_t MediaPlayer::state() const
{
    return libvlc_media_player_get_state(m_mediaPlayer);
}

bool MediaPlayer::isSeekable() const
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return false;
    return libvlc_media_player_is_seekable(m_mediaPlayer) != 0;
}

// In milliseconds. -1 is also what the engine gives without a media, so callers have one value for
// an unknown time.
libvlc_time_t MediaPlayer::time() const
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return -1;
    return libvlc_media_player_get_time(m_mediaPlayer);
}

libvlc_time_t MediaPlayer::length() const
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return -1;
    return libvlc_media_player_get_length(m_mediaPlayer);
}

// A seek that meets a closed gate is dropped, not kept for later.
void MediaPlayer::setTime(libvlc_time_t time)
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return;
    libvlc_media_player_set_time(m_mediaPlayer, time);
}

void MediaPlayer::nextFrame()
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return;
    libvlc_media_player_next_frame(m_mediaPlayer);
}

namespace {

// Both the format asked of the engine and the pace of silentPlayCallback() rest on this rate; they
// have to agree.
constexpr unsigned silentRate = 48000;
constexpr unsigned silentChannels = 2;

} // namespace

void MediaPlayer::setSilentAudioOutput(bool silent)
{
    if (silent) {
        libvlc_audio_set_format(m_mediaPlayer, "S16N", silentRate, silentChannels);
        libvlc_audio_set_callbacks(m_mediaPlayer, &MediaPlayer::silentPlayCallback, nullptr, nullptr, nullptr,
                                   nullptr, nullptr);
    } else {
        // The engine's own choice again, as at its start.
        var_SetString(reinterpret_cast<vlc_object_t *>(m_mediaPlayer), "aout", "");
    }
    m_silentAudio = silent;
}

// `count` is in samples per channel: 480 of them sleep 10000 microseconds. The cast comes before
// the multiplication, which in 32 bits would wrap from 4295 samples on.
void MediaPlayer::silentPlayCallback(void *, const void *, unsigned count, int64_t)
{
    // As long as a sound card would take to play them.
    std::this_thread::sleep_for(std::chrono::microseconds(int64_t(count) * 1000000 / silentRate));
}

int MediaPlayer::volume() const
{
    return libvlc_audio_get_volume(m_mediaPlayer);
}

bool MediaPlayer::setVolume(int volume)
{
    return libvlc_audio_set_volume(m_mediaPlayer, volume) == 0;
}

// An int, not a bool: the engine answers -1 when it cannot tell.
int MediaPlayer::mute() const
{
    return libvlc_audio_get_mute(m_mediaPlayer);
}

void MediaPlayer::setMute(bool mute)
{
    libvlc_audio_set_mute(m_mediaPlayer, mute ? 1 : 0);
}

void MediaPlayer::setKeyInput(bool enable)
{
    libvlc_video_set_key_input(m_mediaPlayer, enable ? 1 : 0);
}

void MediaPlayer::setMouseInput(bool enable)
{
    libvlc_video_set_mouse_input(m_mediaPlayer, enable ? 1 : 0);
}

int MediaPlayer::audioTrackCount() const
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return -1;
    return libvlc_audio_get_track_count(m_mediaPlayer);
}

std::vector<TrackDescription> MediaPlayer::audioTrackDescription() const
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return {};
    return takeDescriptions(libvlc_audio_get_track_description(m_mediaPlayer));
}

int MediaPlayer::audioTrack() const
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return -1;
    return libvlc_audio_get_track(m_mediaPlayer);
}

// `id` is one from audioTrackDescription(), not a position in that list.
bool MediaPlayer::setAudioTrack(int id)
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return false;
    return libvlc_audio_set_track(m_mediaPlayer, id) == 0;
}

int MediaPlayer::spuCount() const
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return -1;
    return libvlc_video_get_spu_count(m_mediaPlayer);
}

std::vector<TrackDescription> MediaPlayer::spuDescription() const
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return {};
    return takeDescriptions(libvlc_video_get_spu_description(m_mediaPlayer));
}

int MediaPlayer::spu() const
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return -1;
    return libvlc_video_get_spu(m_mediaPlayer);
}

bool MediaPlayer::setSpu(int id)
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return false;
    return libvlc_video_set_spu(m_mediaPlayer, id) == 0;
}

bool MediaPlayer::addSlave(libvlc_media_slave_type_t type, const std::string &uri, bool select)
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return false;
    return libvlc_media_player_add_slave(m_mediaPlayer, type, uri.c_str(), select) == 0;
}

float MediaPlayer::rate() const
{
    return libvlc_media_player_get_rate(m_mediaPlayer);
}

bool MediaPlayer::setRate(float rate)
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return false;
    return libvlc_media_player_set_rate(m_mediaPlayer, rate) == 0;
}

// In microseconds. 0 stands both for no delay and for a gate that was taken.
int64_t MediaPlayer::audioDelay() const
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return 0;
    return libvlc_audio_get_delay(m_mediaPlayer);
}

bool MediaPlayer::setAudioDelay(int64_t delay)
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return false;
    return libvlc_audio_set_delay(m_mediaPlayer, delay) == 0;
}

int64_t MediaPlayer::spuDelay() const
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return 0;
    return libvlc_video_get_spu_delay(m_mediaPlayer);
}

bool MediaPlayer::setSpuDelay(int64_t delay)
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return false;
    return libvlc_video_set_spu_delay(m_mediaPlayer, delay) == 0;
}

std::vector<MediaPlayer::Chapter> MediaPlayer::chapters() const
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return {};
    std::vector<Chapter> result;
    libvlc_chapter_description_t **descriptions = nullptr;
    // -1 asks for the chapters of the current title. On failure the count is negative as well,
    // which skips both the loop and the release.
    const int count = libvlc_media_player_get_full_chapter_descriptions(m_mediaPlayer, -1, &descriptions);
    for (int index = 0; index < count; ++index) {
        const libvlc_chapter_description_t *description = descriptions[index];
        result.push_back({description->i_time_offset, description->i_duration,
                          description->psz_name ? std::string(description->psz_name) : std::string()});
    }
    if (count > 0)
        libvlc_chapter_descriptions_release(descriptions, unsigned(count));
    return result;
}

void MediaPlayer::setChapter(int chapter)
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return;
    libvlc_media_player_set_chapter(m_mediaPlayer, chapter);
}

// An empty mode is sent as null, which switches deinterlacing off; setAutomaticDeinterlace() gives
// the choice back to the engine.
void MediaPlayer::setDeinterlace(const std::string &mode)
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return;
    libvlc_video_set_deinterlace(m_mediaPlayer, mode.empty() ? nullptr : mode.c_str());
}

void MediaPlayer::setAutomaticDeinterlace()
{
    // libVLC 3 switches deinterlacing on or off, but has no call that gives
    // it back to the engine's choice, its "deinterlace" variable at -1: the
    // player holds that variable for the video outputs it makes, and each
    // video output (a child object of the player) for itself.
    auto *player = reinterpret_cast<vlc_object_t *>(m_mediaPlayer);
    // The player comes before its children: a video output made during the walk then starts with
    // the new value.
    var_SetInteger(player, "deinterlace", -1);
    vlc_list_t *children = vlc_list_children(player);
    if (!children)
        return;
    for (int index = 0; index < children->i_count; ++index) {
        auto *child = static_cast<vlc_object_t *>(children->p_values[index].p_address);
        // Children without the variable, such as those that are no video outputs, are passed over.
        // The mask removes the flag bits, so that just the class of the type is compared.
        if (child && (var_Type(child, "deinterlace") & VLC_VAR_CLASS) == VLC_VAR_INTEGER)
            var_SetInteger(child, "deinterlace", -1);
    }
    // The list holds a reference to each child, which keeps them alive during the walk and is
    // given back here.
    vlc_list_release(children);
}

bool MediaPlayer::hasVideoOutput() const
{
    const Gate gate(m_inputGate);
    return gate.entered() && libvlc_media_player_has_vout(m_mediaPlayer) > 0;
}

int MediaPlayer::videoTrack() const
{
    const Gate gate(m_inputGate);
    return gate.entered() ? libvlc_video_get_track(m_mediaPlayer) : -1;
}

void MediaPlayer::setSubtitleMargin(int pixels)
{
    // libVLC 3 has no call for it: the video output's "sub-margin" variable
    // moves the subtitles as soon as it is set. The player holds one as
    // well, which the video outputs it makes later inherit.
    auto *player = reinterpret_cast<vlc_object_t *>(m_mediaPlayer);
    // Created once: var_Create() on an existing variable would count one more user of it.
    if ((var_Type(player, "sub-margin") & VLC_VAR_CLASS) != VLC_VAR_INTEGER)
        var_Create(player, "sub-margin", VLC_VAR_INTEGER);
    var_SetInteger(player, "sub-margin", pixels);
    vlc_list_t *children = vlc_list_children(player);
    if (!children)
        return;
    for (int index = 0; index < children->i_count; ++index) {
        auto *child = static_cast<vlc_object_t *>(children->p_values[index].p_address);
        if (child && (var_Type(child, "sub-margin") & VLC_VAR_CLASS) == VLC_VAR_INTEGER)
            var_SetInteger(child, "sub-margin", pixels);
    }
    vlc_list_release(children);
}

bool MediaPlayer::takeSnapshot(const std::string &path)
{
    const Gate gate(m_inputGate);
    if (!gate.entered())
        return false;
    // Takes the first video output; with width and height 0 the picture keeps its own size.
    return libvlc_video_take_snapshot(m_mediaPlayer, 0, path.c_str(), 0, 0) == 0;
}

// Starts from a copy of the latest set, so the format and cleanup handlers stay. The earlier set
// is left untouched, because engine threads may still be calling through it.
void MediaPlayer::setVideoCallbacks(VideoLockCb lock, VideoUnlockCb unlock, VideoDisplayCb display)
{
    VideoCallbacks callbacks;
    if (!m_videoCallbacks.empty())
        callbacks = m_videoCallbacks.back();
    callbacks.lock = std::move(lock);
    callbacks.unlock = std::move(unlock);
    callbacks.display = std::move(display);
    installVideoCallbacks(std::move(callbacks));
}

// The engine gives these functions the data pointer that installVideoCallbacks() passes along with
// the lock callback, so they need setVideoCallbacks() as well. Either may come first: without a
// lock handler the set is just stored, and the later call copies it and hands over the complete
// one.
void MediaPlayer::setVideoFormatCallbacks(VideoFormatCb format, VideoCleanupCb cleanup)
{
    VideoCallbacks callbacks;
    if (!m_videoCallbacks.empty())
        callbacks = m_videoCallbacks.back();
    callbacks.format = std::move(format);
    callbacks.cleanup = std::move(cleanup);
    installVideoCallbacks(std::move(callbacks));
    libvlc_video_set_format_callbacks(m_mediaPlayer,
                                      m_videoCallbacks.back().format ? &MediaPlayer::formatCallback : nullptr,
                                      m_videoCallbacks.back().cleanup ? &MediaPlayer::cleanupCallback : nullptr);
}

// The engine keeps the address of the stored set, so an entry must stay in place while
// m_videoCallbacks grows, and must outlive the engine's calls through it. Entries are added here
// and none is taken out.
void MediaPlayer::installVideoCallbacks(VideoCallbacks callbacks)
{
    m_videoCallbacks.push_back(std::move(callbacks));
    const VideoCallbacks &current = m_videoCallbacks.back();
    if (!current.lock)
        return;
    libvlc_video_set_callbacks(m_mediaPlayer, &MediaPlayer::lockCallback,
                               current.unlock ? &MediaPlayer::unlockCallback : nullptr,
                               current.display ? &MediaPlayer::displayCallback : nullptr,
                               const_cast<VideoCallbacks *>(&current));
}

// The handler fills `planes` with the addresses to decode into. What it returns identifies the
// picture and comes back as `picture` in the unlock and display calls.
void *MediaPlayer::lockCallback(void *opaque, void **planes)
{
    return static_cast<VideoCallbacks *>(opaque)->lock(planes);
}

// Registered only when its handler is set, so it needs no test; the same holds for display, format
// and cleanup.
void MediaPlayer::unlockCallback(void *opaque, void *picture, void *const *planes)
{
    static_cast<VideoCallbacks *>(opaque)->unlock(picture, planes);
}

void MediaPlayer::displayCallback(void *opaque, void *picture)
{
    static_cast<VideoCallbacks *>(opaque)->display(picture);
}

// `opaque` arrives by address here, unlike in the other callbacks. The handler may change the
// chroma and size it is offered and has to fill in the pitches and lines; it returns the number of
// picture buffers, 0 for failure.
unsigned MediaPlayer::formatCallback(void **opaque, char *chroma, unsigned *width, unsigned *height,
                                     unsigned *pitches, unsigned *lines)
{
    return static_cast<VideoCallbacks *>(*opaque)->format(chroma, width, height, pitches, lines);
}

void MediaPlayer::cleanupCallback(void *opaque)
{
    static_cast<VideoCallbacks *>(opaque)->cleanup();
}

} // namespace VLC
