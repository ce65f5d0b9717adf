#ifndef BASELINEENGINE_H
#define BASELINEENGINE_H

#include <vlc/vlc.h>

// The engine as the player makes it, for baselines that use the engine
// alone: the player's arguments, with a video output that shows nothing.
inline libvlc_instance_t *newBaselineEngine()
{
    static const char *const arguments[] = {
        "--no-video-title-show", "--no-snapshot-preview", "--no-osd", "--no-playlist-cork",
        "--no-interact", "-I", "dummy", "--ignore-config", "--no-media-library", "--no-stats",
        "--vout=dummy", "--verbose=0", "--swscale-mode=1", "--deinterlace-mode=yadif2x"};
    return libvlc_new(int(sizeof(arguments) / sizeof(*arguments)), arguments);
}

#endif // BASELINEENGINE_H
