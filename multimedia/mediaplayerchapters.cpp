// Chapters of the current entry: the list the engine reads from the media,
// the one playing, and moving between them.

#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/mediaplayer.h"

namespace Korvo {

// MediaPlayerPrivate

bool MediaPlayerPrivate::refreshChapters()
{
    QVector<Chapter> chapters;
    if (vlcMediaPlayer && currentMedia.isValid()) {
        for (const VLC::MediaPlayer::Chapter &chapter : vlcMediaPlayer->chapters()) {
            // Matroska names come indented by their depth in the edition.
            chapters.append({fromEngineText(chapter.name).trimmed(), qMax<qint64>(0, chapter.time),
                             qMax<qint64>(0, chapter.duration)});
        }
    }
    if (chapters == chapterList)
        return false;
    chapterList = chapters;
    if (!chapterList.isEmpty() && !followingChapters) {
        Q_Q(MediaPlayer);
        followingChapters = true;
        QObject::connect(q, &MediaPlayer::timeChanged, q, [this] { handleChapterTime(); });
    }
    return true;
}

void MediaPlayerPrivate::handleChapterTime()
{
    const int current = chapter();
    if (current == shownChapter)
        return;
    shownChapter = current;
    postNotification(&MediaPlayer::chapterChanged);
}

int MediaPlayerPrivate::chapter() const
{
    // The chapter of the time shown, not the engine's own count, which
    // follows how far it has read ahead.
    return chapterAt(time());
}

bool MediaPlayerPrivate::setChapter(int index)
{
    if (!vlcMediaPlayer || index < 0 || index >= chapterList.size())
        return false;
    const qint64 start = chapterList.at(index).time;
    if (!vlcMediaPlayer->isPlaying())
        return setTime(start);
    // Playing, the engine goes to the chapter itself: a time sought a little
    // early, as other seeks are, would start in the chapter before.
    noteSeek(start);
    pausedSeekTime = -1;
    vlcMediaPlayer->setChapter(index);
    return true;
}

int MediaPlayerPrivate::chapterAt(qint64 time) const
{
    if (time < 0)
        return -1;
    for (int index = chapterList.size() - 1; index >= 0; --index) {
        if (time >= chapterList.at(index).time)
            return index;
    }
    return -1;
}

void MediaPlayerPrivate::handleChaptersOnMediaChange()
{
    // The new entry's chapters come with the engine's title event.
    if (chapterList.isEmpty())
        return;
    chapterList.clear();
    shownChapter = -1;
    postNotification(&MediaPlayer::chaptersChanged);
    postNotification(&MediaPlayer::chapterChanged);
}

// MediaPlayer

QVariantList MediaPlayer::chapters() const
{
    Q_D(const MediaPlayer);
    QVariantList result;
    for (const MediaPlayerPrivate::Chapter &chapter : d->chapterList) {
        result.append(QVariantMap{{QStringLiteral("name"), chapter.name},
                                  {QStringLiteral("time"), chapter.time},
                                  {QStringLiteral("duration"), chapter.duration}});
    }
    return result;
}

int MediaPlayer::chapter() const
{
    Q_D(const MediaPlayer);
    return d->chapter();
}

void MediaPlayer::setChapter(int index)
{
    Q_D(MediaPlayer);
    if (index == chapter())
        return;
    if (d->setChapter(index))
        Q_EMIT timeChanged();
}

void MediaPlayer::nextChapter()
{
    Q_D(MediaPlayer);
    const int current = d->chapter();
    if (current >= 0 && d->setChapter(current + 1))
        Q_EMIT timeChanged();
}

void MediaPlayer::previousChapter()
{
    Q_D(MediaPlayer);
    const int current = d->chapter();
    if (current < 0)
        return;
    // Early in a chapter the one before is meant; later, this one again.
    const bool early = time() - d->chapterList.at(current).time < chapterRestartTime;
    if (d->setChapter(early && current > 0 ? current - 1 : current))
        Q_EMIT timeChanged();
}

int MediaPlayer::chapterAt(qint64 time) const
{
    Q_D(const MediaPlayer);
    return d->chapterAt(time);
}

} // namespace Korvo
