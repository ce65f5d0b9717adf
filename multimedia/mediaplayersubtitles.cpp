// The item's subtitle files: those found beside a video, and those added.

#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "posttarget.h"
#include "subtitles/subtitlefinder.h"

#include "vlc/media.h"
#include "vlc/mediaplayer.h"
#include "vlc/trackdescription.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaObject>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

namespace Korvo {

namespace {

// The engine selects the first file of the highest priority, the user's own.
constexpr unsigned selectedPriority = 4;
constexpr unsigned otherPriority = 3;

QString fileLocation(const QString &path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded);
}

} // namespace

void MediaPlayerPrivate::attachSubtitleFiles(const VLC::Media &media, const QString &videoPath,
                                             const QString &language)
{
    // Every file the search would find is ours to add, in our order.
    media.addOption(":no-sub-autodetect-file");
    const QVector<SubtitleFinder::Candidate> candidates = SubtitleFinder::find(videoPath, language);
    for (int index = 0; index < candidates.size(); ++index) {
        media.addSlave(libvlc_media_slave_type_subtitle, index == 0 ? selectedPriority : otherPriority,
                       fileLocation(candidates.at(index).path).toStdString());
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

QVariantList MediaPlayerPrivate::subtitleSources() const
{
    QVariantList sources;
    if (!vlcMediaPlayer)
        return sources;
    // Each track is named by the file it was read from, if any: a file that
    // failed to load has no track, and takes no other track's name.
    const QString video = source();
    const std::vector<VLC::TrackDescription> tracks = vlcMediaPlayer->spuDescription();
    for (const VLC::TrackDescription &track : tracks) {
        const QString file = track.id() >= 0 ? subtitleTrackFiles.fileOf(track.id()) : QString();
        if (file.isEmpty()) {
            sources.append(QVariantMap());
            continue;
        }
        const QUrl url(file);
        const QString path = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : file;
        const SubtitleFinder::Tags tags = SubtitleFinder::tagsOf(path, video);
        QVariantMap entry;
        entry.insert(QStringLiteral("path"), path);
        entry.insert(QStringLiteral("fileName"), url.isLocalFile() ? QFileInfo(path).fileName() : url.fileName());
        entry.insert(QStringLiteral("language"), tags.language);
        entry.insert(QStringLiteral("kinds"), tags.kinds);
        sources.append(entry);
    }
    return sources;
}

int MediaPlayerPrivate::subtitlesFromFile(const QString &path) const
{
    const QString wanted = QFileInfo(path).absoluteFilePath();
    const QVariantList sources = subtitleSources();
    for (int position = 0; position < sources.size(); ++position) {
        const QString file = sources.at(position).toMap().value(QStringLiteral("path")).toString();
        if (!file.isEmpty() && QFileInfo(file).absoluteFilePath() == wanted)
            return position;
    }
    return -1;
}

// MediaPlayer

QString MediaPlayer::subtitleLanguage() const
{
    Q_D(const MediaPlayer);
    return d->subtitleLanguage;
}

void MediaPlayer::setSubtitleLanguage(const QString &language)
{
    Q_D(MediaPlayer);
    if (d->subtitleLanguage == language)
        return;
    d->subtitleLanguage = language;
    Q_EMIT subtitleLanguageChanged();
}

QVariantList MediaPlayer::subtitleSources() const
{
    Q_D(const MediaPlayer);
    return d->subtitleSources();
}

QStringList MediaPlayer::subtitleNameFilters() const
{
    return SubtitleFinder::nameFilters();
}

bool MediaPlayer::isSubtitleFile(const QString &source) const
{
    const QUrl url(source);
    return SubtitleFinder::isSubtitleFile(url.isLocalFile() ? url.toLocalFile() : source);
}

} // namespace Korvo
