// The item's subtitle files: those found beside a video, and those added.

#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "subtitlefinder.h"

#include "vlc/media.h"
#include "vlc/mediaplayereventmanager.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>

#include <algorithm>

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

void MediaPlayerPrivate::attachSubtitleFiles(const VLC::Media &media, const QString &videoPath) const
{
    // Every file the search would find is ours to add, in our order.
    media.addOption(":no-sub-autodetect-file");
    const QVector<SubtitleFinder::Candidate> candidates = SubtitleFinder::find(videoPath, subtitleLanguage);
    for (int index = 0; index < candidates.size(); ++index) {
        media.addSlave(libvlc_media_slave_type_subtitle, index == 0 ? selectedPriority : otherPriority,
                       fileLocation(candidates.at(index).path).toStdString());
    }
}

void MediaPlayerPrivate::resetSubtitleFiles()
{
    subtitleFiles.clear();
    followSubtitleTracks = false;
    if (!vlcMediaPlayer)
        return;
    if (!subtitleTracksWatched) {
        subtitleTracksWatched = true;
        MediaPlayer *const item = q_func();
        std::atomic<bool> *const follow = &followSubtitleTracks;
        vlcMediaPlayer->eventManager().handle(libvlc_MediaPlayerESAdded, [item, follow](const libvlc_event_t *event) {
            if (event->u.media_player_es_changed.i_type != libvlc_track_text || !*follow)
                return;
            QMetaObject::invokeMethod(
                item,
                [item] {
                    Q_EMIT item->availableSubtitlesChanged();
                    Q_EMIT item->subtitlesChanged();
                },
                Qt::QueuedConnection);
        });
    }
    std::vector<VLC::Media::Slave> slaves = vlcMediaPlayer->media().slaves();
    // The engine loads a media's files by priority, highest first, and in the
    // order they were added where equal.
    std::stable_sort(slaves.begin(), slaves.end(), [](const VLC::Media::Slave &a, const VLC::Media::Slave &b) {
        return a.priority > b.priority;
    });
    for (const VLC::Media::Slave &slave : slaves) {
        if (slave.type != libvlc_media_slave_type_subtitle)
            continue;
        const QUrl url(QString::fromStdString(slave.uri));
        subtitleFiles.append(url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString());
    }
    followSubtitleTracks = !subtitleFiles.isEmpty();
}

void MediaPlayerPrivate::noteSubtitleFile(const QString &path)
{
    subtitleFiles.append(QDir::toNativeSeparators(path));
    followSubtitleTracks = true;
}

QVariantList MediaPlayerPrivate::subtitleSources() const
{
    QVariantList sources;
    if (!vlcMediaPlayer)
        return sources;
    const std::vector<VLC::TrackDescription> tracks = vlcMediaPlayer->spuDescription();
    QVector<int> trackPositions;
    for (size_t position = 0; position < tracks.size(); ++position) {
        sources.append(QVariantMap());
        if (tracks[position].id() >= 0)
            trackPositions.append(int(position));
    }
    // The files' tracks come after the media's own, in the order loaded.
    // While a file is still loading (or one could not be read) the tracks
    // cannot be told apart, and none is named after a file.
    if (subtitleFiles.isEmpty() || trackPositions.size() < subtitleFiles.size())
        return sources;
    const QString video = source();
    const int first = trackPositions.size() - subtitleFiles.size();
    for (int index = 0; index < subtitleFiles.size(); ++index) {
        const QString &path = subtitleFiles.at(index);
        QVariantMap entry;
        entry.insert(QStringLiteral("path"), path);
        entry.insert(QStringLiteral("fileName"), QFileInfo(path).fileName());
        const SubtitleFinder::Tags tags = SubtitleFinder::tagsOf(path, video);
        entry.insert(QStringLiteral("language"), tags.language);
        entry.insert(QStringLiteral("kinds"), tags.kinds);
        sources[trackPositions.at(first + index)] = entry;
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
