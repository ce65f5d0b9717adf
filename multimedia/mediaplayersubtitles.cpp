// The item's subtitle files: those found beside a video, and those added.

#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "posttarget.h"
#include "playlist/medialocation.h"
#include "subtitles/subtitlefinder.h"

#include "vlc/media.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QUrl>

namespace Korvo {

namespace {

// The engine selects the first file of the highest priority, the user's own.
constexpr unsigned selectedPriority = 4;
constexpr unsigned otherPriority = 3;

} // namespace

void MediaPlayerPrivate::attachSubtitleFiles(const VLC::Media &media, const QString &videoPath,
                                             const QString &language)
{
    // Every file the search would find is ours to add, in our order.
    media.addOption(":no-sub-autodetect-file");
    const QVector<SubtitleFinder::Candidate> candidates = SubtitleFinder::find(videoPath, language);
    for (int index = 0; index < candidates.size(); ++index) {
        media.addSlave(libvlc_media_slave_type_subtitle, index == 0 ? selectedPriority : otherPriority,
                       MediaLocation::engineFileUrl(candidates.at(index).path).toStdString());
    }
}

void MediaPlayerPrivate::followSubtitleFiles()
{
    if (!vlcInstance || !vlcMediaPlayer)
        return;
    // A track found to be a file's is shown by the file's name; when the
    // file to be shown first gave no track, the next best one is shown.
    Q_Q(MediaPlayer);
    MediaPlayer *const item = q;
    const std::shared_ptr<PostTarget> posts = postTarget;
    subtitleTrackFiles.setAudioOutputFailureHandler(
        [item, posts] { posts->post([item] { MediaPlayerPrivate::get(item)->noteAudioOutputFailure(); }); });
    subtitleTrackFiles.attachVlcMediaPlayer(*vlcInstance, *vlcMediaPlayer, [item, posts] {
        posts->post([item] {
            MediaPlayerPrivate *const d = MediaPlayerPrivate::get(item);
            const int replacement = d->subtitleTrackFiles.takeReplacementTrack();
            if (replacement >= 0 && d->vlcMediaPlayer && d->vlcMediaPlayer->spu() < 0)
                d->vlcMediaPlayer->setSpu(replacement);
            Q_EMIT item->availableSubtitlesChanged();
            Q_EMIT item->subtitlesChanged();
        });
    });
}

// MediaPlayer

bool MediaPlayer::isSubtitleFile(const QString &source) const
{
    const QUrl url(source);
    return SubtitleFinder::isSubtitleFile(url.isLocalFile() ? url.toLocalFile() : source);
}

} // namespace Korvo
