#ifndef KORVO_MEDIAPLAYERRENDERER_P_H
#define KORVO_MEDIAPLAYERRENDERER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the public interface. It may change from version
// to version without notice, or even be removed.
//

#include "mediaplayer_p.h"
#include "posttarget.h"
#include "video/videoframepool.h"

#include <QtCore/QSize>

#include <atomic>
#include <memory>

struct libvlc_media_player_t;

namespace VLC {
class MediaPlayer;
} // namespace VLC

namespace Korvo {

// The engine's video output: its five callbacks, run on the engine's video
// thread, fill pictures from the pool and hand the newest to the item.
class MediaPlayerPrivate::Renderer
{
public:
    using Statistics = VideoFramePool::Statistics;

    // Pictures are handed to the item through `target`.
    Renderer(MediaPlayer *player, std::shared_ptr<PostTarget> target);
    virtual ~Renderer();

    void attachVlcMediaPlayer(VLC::MediaPlayer *mediaPlayer);
    void detachVlcMediaPlayer(VLC::MediaPlayer *mediaPlayer);

    void *handleVideoLock(void **planes);
    void handleVideoUnlock(void *picture, void *const *planes);
    void handleVideoDisplay(void *picture);
    unsigned handleVideoFormatSetup(char *chroma, unsigned *width, unsigned *height,
                                    unsigned *pitches, unsigned *lines);
    void handleVideoFormatCleanup();

    // GUI thread: the largest size the item can be shown at (device pixels;
    // invalid for no limit). The next video format follows it.
    void setMaximumSize(const QSize &size);

    const std::shared_ptr<VideoFramePool> &pool() const { return framePool; }
    Statistics statistics() const { return framePool->statistics(); }

private:
    void postHandOver();
    // The source's visible size and sample aspect ratio, from the engine's
    // track list; false when it does not know them.
    bool sourceGeometry(unsigned width, unsigned height, QSize *visible, QSize *sampleAspect) const;

    std::shared_ptr<VideoFramePool> framePool;
    std::shared_ptr<PostTarget> target;
    MediaPlayer *player;
    libvlc_media_player_t *vlcPlayer = nullptr;
    std::atomic<int> maximumWidth{0};
    std::atomic<int> maximumHeight{0};
};

} // namespace Korvo

#endif // KORVO_MEDIAPLAYERRENDERER_P_H
