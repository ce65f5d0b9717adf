#ifndef KORVO_VIDEOSHAPE_H
#define KORVO_VIDEOSHAPE_H

#include "vlc/media.h"

#include <QtCore/QSize>

#include <vector>

namespace Korvo {

// The shape of the pictures the engine hands over, as its video tracks tell
// it: the picture's own size within the buffer the engine proposes (which
// may carry the decoder's padding lines) and its sample aspect ratio. Most
// containers store both, and the tracks know them before the first picture;
// of a transport stream (and of MPEG-2 video elsewhere, and of some AVI)
// only the decoder learns them, and the tracks tell them a moment after the
// video output has started.
struct VideoShape
{
    QSize visible;
    // Empty while the engine reports none.
    QSize sampleAspect;

    bool isValid() const { return !visible.isEmpty(); }
    bool hasSampleAspect() const { return !sampleAspect.isEmpty(); }
    // `visible` at the sample aspect ratio (square pixels when none is
    // known): only the width changes.
    QSize displaySize() const;

    // The track among `tracks` whose upright picture fits a buffer of
    // `buffer`, give or take the decoder's padding; invalid when none does.
    static VideoShape fromTracks(const std::vector<VLC::Media::VideoTrack> &tracks, const QSize &buffer);
};

} // namespace Korvo

#endif // KORVO_VIDEOSHAPE_H
