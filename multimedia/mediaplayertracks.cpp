// The item's track properties, read and set through its two track models.

#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "playlist/medialocation.h"
#include "tracks/trackmodel.h"

#include <QtCore/QTimer>

namespace Korvo {

namespace {

// Selects row `index` of `tracks`, emitting `changed` when the engine took it.
void selectTrack(MediaPlayer *item, TrackModel *tracks, int index, void (MediaPlayer::*changed)())
{
    if (!tracks || index == tracks->selected())
        return;
    if (tracks->select(index))
        Q_EMIT(item->*changed)();
}

// Joins the file `text` names to the current entry as a track of `tracks`.
void addTrackFile(MediaPlayer *item, TrackModel *tracks, const QString &text, bool select,
                  void (MediaPlayer::*listChanged)(), void (MediaPlayer::*selectionChanged)())
{
    if (!tracks)
        return;
    const MediaLocation::Source source = MediaLocation::sourceFromText(text);
    if (source.type != MediaLocation::Source::File)
        return;
    // A file the media already has is not added twice: chosen again, it is
    // selected.
    const int loaded = tracks->rowOfFile(source.location);
    if (loaded >= 0) {
        if (select)
            selectTrack(item, tracks, loaded, selectionChanged);
        return;
    }
    if (!tracks->addFile(MediaLocation::engineFileUrl(source.location), select))
        return;
    // The engine opens the file on its own threads: the lists are re-read
    // once it had a moment for it, without holding up the window.
    QTimer::singleShot(MediaPlayerPrivate::externalTrackDelay, item, [item, select, listChanged, selectionChanged] {
        Q_EMIT(item->*listChanged)();
        if (select)
            Q_EMIT(item->*selectionChanged)();
    });
}

} // namespace

// MediaPlayer

TrackModel *MediaPlayer::audioTracks() const
{
    Q_D(const MediaPlayer);
    return d->audioTrackList();
}

TrackModel *MediaPlayer::subtitleTracks() const
{
    Q_D(const MediaPlayer);
    return d->subtitleTrackList();
}

int MediaPlayer::audioTrack() const
{
    Q_D(const MediaPlayer);
    return d->audioTrackList() ? d->audioTrackList()->selected() : -1;
}

void MediaPlayer::setAudioTrack(int index)
{
    Q_D(MediaPlayer);
    selectTrack(this, d->audioTrackList(), index, &MediaPlayer::audioTrackChanged);
}

QStringList MediaPlayer::availableAudioTracks() const
{
    Q_D(const MediaPlayer);
    return d->audioTrackList() ? d->audioTrackList()->names() : QStringList();
}

int MediaPlayer::subtitles() const
{
    Q_D(const MediaPlayer);
    return d->subtitleTrackList() ? d->subtitleTrackList()->selected() : -1;
}

void MediaPlayer::setSubtitles(int index)
{
    Q_D(MediaPlayer);
    selectTrack(this, d->subtitleTrackList(), index, &MediaPlayer::subtitlesChanged);
}

QStringList MediaPlayer::availableSubtitles() const
{
    Q_D(const MediaPlayer);
    return d->subtitleTrackList() ? d->subtitleTrackList()->names() : QStringList();
}

void MediaPlayer::addAudioTrack(const QString &filePath, bool select)
{
    Q_D(MediaPlayer);
    addTrackFile(this, d->audioTrackList(), filePath, select, &MediaPlayer::availableAudioTracksChanged,
                 &MediaPlayer::audioTrackChanged);
}

void MediaPlayer::addSubtitles(const QString &filePath, bool select)
{
    Q_D(MediaPlayer);
    addTrackFile(this, d->subtitleTrackList(), filePath, select, &MediaPlayer::availableSubtitlesChanged,
                 &MediaPlayer::subtitlesChanged);
}

} // namespace Korvo
