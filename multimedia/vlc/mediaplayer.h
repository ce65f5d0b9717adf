#ifndef VLC_MEDIAPLAYER_H
#define VLC_MEDIAPLAYER_H

#include "media.h"
#include "mediaplayereventmanager.h"
#include "trackdescription.h"

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VLC {

class Instance;

class MediaPlayer
{
public:
    using VideoLockCb = std::function<void *(void **planes)>;
    using VideoUnlockCb = std::function<void(void *picture, void *const *planes)>;
    using VideoDisplayCb = std::function<void(void *picture)>;
    using VideoFormatCb = std::function<unsigned(char *chroma, unsigned *width, unsigned *height,
                                                 unsigned *pitches, unsigned *lines)>;
    using VideoCleanupCb = std::function<void()>;

    // Throws VLC::Error when the engine refuses to create the player.
    explicit MediaPlayer(Instance &instance);
    ~MediaPlayer();

    libvlc_media_player_t *get() const { return m_mediaPlayer; }
    MediaPlayerEventManager &eventManager();

    // The current media, null when there is none.
    Media media() const;

    // Stopping, changing media and starting wait for the engine to end the
    // input under way, which a stream that never answers may hold for as
    // long as it likes, and they hold the engine's input lock meanwhile.
    // They are made from one thread of their own (never the GUI thread), one
    // at a time; every call below that reaches the input gives way while one
    // of them runs and does nothing, its reads giving "none" (-1, false, an
    // empty list): what the player holds then is on its way out.
    void setMedia(const Media *media);
    // Starts the current media, or resumes it when paused.
    bool play();
    void stop();

    void setPause(bool pause);
    bool isPlaying() const;
    libvlc_state_t state() const;
    bool isSeekable() const;
    libvlc_time_t time() const;
    libvlc_time_t length() const;
    void setTime(libvlc_time_t time);
    void nextFrame();

    // Sound that goes nowhere, at the pace it would be heard: for when no
    // sound output works. Taken by the next input after a stop.
    void setSilentAudioOutput(bool silent);
    bool isSilentAudioOutput() const { return m_silentAudio; }

    int volume() const;
    bool setVolume(int volume);
    int mute() const;
    void setMute(bool mute);

    void setKeyInput(bool enable);
    void setMouseInput(bool enable);

    int audioTrackCount() const;
    std::vector<TrackDescription> audioTrackDescription() const;
    int audioTrack() const;
    bool setAudioTrack(int id);

    int spuCount() const;
    std::vector<TrackDescription> spuDescription() const;
    int spu() const;
    bool setSpu(int id);

    bool addSlave(libvlc_media_slave_type_t type, const std::string &uri, bool select);

    // Playback rate (1 is normal speed); the player keeps it for every input.
    float rate() const;
    bool setRate(float rate);
    // Delays in microseconds; they belong to the current input and fail
    // without one.
    int64_t audioDelay() const;
    bool setAudioDelay(int64_t delay);
    int64_t spuDelay() const;
    bool setSpuDelay(int64_t delay);
    // The current title's chapters, in order: start and length in
    // milliseconds and the name as the media gives it. Known once the media
    // has been opened; empty for media without chapters.
    struct Chapter
    {
        int64_t time;
        int64_t duration;
        std::string name;
    };
    std::vector<Chapter> chapters() const;
    void setChapter(int chapter);

    // Deinterlacing of the pictures: never (an empty mode), always with
    // `mode`, or only the pictures the stream flags as interlaced, with the
    // mode the engine was started with.
    void setDeinterlace(const std::string &mode);
    void setAutomaticDeinterlace();

    bool hasVideoOutput() const;
    // The id of the video track shown, -1 for none.
    int videoTrack() const;

    // Lifts the subtitles `pixels` of the picture above its bottom edge,
    // at once on the video output that plays (no restart) and on every one
    // made later.
    void setSubtitleMargin(int pixels);

    // Writes the picture on show, at the video's own size, to `path`; the
    // file's type follows the engine's snapshot format (PNG by default).
    bool takeSnapshot(const std::string &path);

    // An empty unlock, display or cleanup callback is not installed. The
    // callbacks stay alive as long as this object, so a video thread that
    // still holds earlier ones never calls into freed memory.
    void setVideoCallbacks(VideoLockCb lock, VideoUnlockCb unlock, VideoDisplayCb display);
    void setVideoFormatCallbacks(VideoFormatCb format, VideoCleanupCb cleanup);

private:
    MediaPlayer(const MediaPlayer &) = delete;
    MediaPlayer &operator=(const MediaPlayer &) = delete;

    // libVLC gives all five callbacks one opaque pointer: each change makes a
    // new set, and the old sets are kept until the player is gone.
    struct VideoCallbacks
    {
        VideoLockCb lock;
        VideoUnlockCb unlock;
        VideoDisplayCb display;
        VideoFormatCb format;
        VideoCleanupCb cleanup;
    };

    void installVideoCallbacks(VideoCallbacks callbacks);
    static void *lockCallback(void *opaque, void **planes);
    static void unlockCallback(void *opaque, void *picture, void *const *planes);
    static void displayCallback(void *opaque, void *picture);
    static unsigned formatCallback(void **opaque, char *chroma, unsigned *width, unsigned *height,
                                   unsigned *pitches, unsigned *lines);
    static void cleanupCallback(void *opaque);
    static void silentPlayCallback(void *opaque, const void *samples, unsigned count, int64_t pts);

    libvlc_media_player_t *m_mediaPlayer;
    mutable std::mutex m_inputGate;
    bool m_silentAudio = false;
    std::unique_ptr<MediaPlayerEventManager> m_eventManager;
    std::list<VideoCallbacks> m_videoCallbacks;
};

} // namespace VLC

#endif // VLC_MEDIAPLAYER_H
