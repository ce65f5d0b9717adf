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
#include "vlc/media.h"
#include "video/videoshape.h"

#include <QtCore/QMutex>
#include <QtCore/QSize>

#include <atomic>
#include <memory>
#include <vector>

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

    // GUI thread: the format `frame` is shown by, and the size it is shown
    // at; and, for a picture whose sample aspect was not known when the
    // video output started, reads what the decoder has told the engine's
    // tracks since: true when the size shown changes.
    VideoFrameFormat shownFormat(const VideoFrame &frame) const;
    QSize displaySize(const VideoFrame &frame) const;
    bool readDecodedShape(const VideoFrame &frame);

    // GUI thread: the video tracks of the entry the engine plays next or
    // now, as read on the GUI thread; the video output's format takes them
    // from here (never from the engine, whose thread it runs on). None:
    // the entry is changing, or they are not known yet.
    void setVideoTracks(std::vector<VLC::Media::VideoTrack> tracks);

    const std::shared_ptr<VideoFramePool> &pool() const { return framePool; }
    Statistics statistics() const { return framePool->statistics(); }

private:
    void postHandOver();
    // The source's visible size and sample aspect ratio, from the engine's
    // track list; invalid when it does not know them.
    VideoShape sourceShape(const QSize &proposed) const;

    std::shared_ptr<VideoFramePool> framePool;
    std::shared_ptr<PostTarget> target;
    MediaPlayer *player;
    libvlc_media_player_t *vlcPlayer = nullptr;
    std::atomic<int> maximumWidth{0};
    std::atomic<int> maximumHeight{0};
    mutable QMutex tracksMutex;
    std::vector<VLC::Media::VideoTrack> videoTracks;

    // GUI thread: the display size the decoder told for the format of
    // `decodedGeneration`, and when the tracks are read again.
    static constexpr int eagerShapeReads = 50;
    quint64 decodedGeneration = 0;
    QSize decodedDisplaySize;
    int shapeReads = 0;
    quint64 nextShapeRead = 0;
};

} // namespace Korvo

#endif // KORVO_MEDIAPLAYERRENDERER_P_H
