/*
 * Tells whether a media's location is neither a local file URL nor a path; an invalid media gives
 * false.
 */
#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "playlist/medialocation.h"

#include "vlc/media.h"

#include <QtCore/QUrl>


namespace Korvo {

// MediaPlayerPrivate

bool MediaPlayerPrivate::isAddress(const VLC::Media &media)
{
    if (!media.isValid())
        return false;
    const QUrl url(fromEngineText(media.mrl()));
    return !url.isLocalFile() && !MediaLocation::isPath(url);
}

} // namespace Korvo
