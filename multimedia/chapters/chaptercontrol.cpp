// Chapters of the current entry: the list the engine reads from the media,
// the one playing, and moving between them.

#include "chaptercontrol.h"
#include "chaptermodel.h"

#include "currententry.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"

#include "vlc/mediaplayer.h"

namespace Korvo {

class ChapterControlPrivate
{
public:
    ChapterControlPrivate(ChapterControl *q, MediaPlayer *player)
        : q(q)
        , player(player)
        , model(new ChapterModel(q))
    {
    }

    MediaPlayerPrivate *item() const { return MediaPlayerPrivate::get(player); }
    // Goes to the start of chapter `index`; false when it did not.
    bool go(int index);
    void handleTime();
    void handleMediaChange();
    void postCurrentChange();

    ChapterControl *const q;
    MediaPlayer *const player;
    ChapterModel *const model;
    // The chapter last announced, and whether times are followed for it.
    int shownChapter = -1;
    bool followingTimes = false;
};

bool ChapterControlPrivate::go(int index)
{
    MediaPlayerPrivate *const d = item();
    const QVector<ChapterModel::Chapter> &chapters = model->chapters();
    if (!d->engine() || index < 0 || index >= chapters.size())
        return false;
    const qint64 start = chapters.at(index).time;
    if (!d->engine()->isPlaying())
        return d->setTime(start);
    // Playing, the engine goes to the chapter itself: a time sought a little
    // early, as other seeks are, would start in the chapter before.
    d->noteSeek(start);
    d->forgetPausedSeek();
    d->engine()->setChapter(index);
    return true;
}

void ChapterControlPrivate::postCurrentChange()
{
    QMetaObject::invokeMethod(q, &ChapterControl::currentChanged, Qt::QueuedConnection);
}

void ChapterControlPrivate::handleTime()
{
    const int current = q->current();
    if (current == shownChapter)
        return;
    shownChapter = current;
    postCurrentChange();
}

void ChapterControlPrivate::handleMediaChange()
{
    // The new entry's chapters come with the engine's title event.
    if (model->chapters().isEmpty())
        return;
    model->setChapters({});
    shownChapter = -1;
    postCurrentChange();
}

ChapterControl::ChapterControl(MediaPlayer *player)
    : QObject(player)
    , d(new ChapterControlPrivate(this, player))
{
    // What holds for one entry only ends with it.
    CurrentEntry *const entry = MediaPlayerPrivate::get(player)->entry();
    connect(entry, &CurrentEntry::changed, this, [this] { d->handleMediaChange(); });
    connect(entry, &CurrentEntry::closed, this, [this] { d->handleMediaChange(); });
}

ChapterControl::~ChapterControl() = default;

ChapterModel *ChapterControl::model() const
{
    return d->model;
}

void ChapterControl::refresh()
{
    MediaPlayerPrivate *const item = d->item();
    QVector<ChapterModel::Chapter> chapters;
    if (item->engine() && item->current().isValid()) {
        for (const VLC::MediaPlayer::Chapter &chapter : item->engine()->chapters()) {
            // Matroska names come indented by their depth in the edition.
            chapters.append({MediaPlayerPrivate::fromEngineText(chapter.name).trimmed(),
                             qMax<qint64>(0, chapter.time), qMax<qint64>(0, chapter.duration)});
        }
    }
    if (d->model->setChapters(chapters) && !chapters.isEmpty() && !d->followingTimes) {
        d->followingTimes = true;
        connect(d->player, &MediaPlayer::timeChanged, this, [this] { d->handleTime(); });
    }
    d->handleTime();
}

int ChapterControl::current() const
{
    // The chapter of the time shown, not the engine's own count, which
    // follows how far it has read ahead.
    return at(d->item()->time());
}

void ChapterControl::setCurrent(int index)
{
    if (index == current())
        return;
    if (d->go(index))
        Q_EMIT d->player->timeChanged();
}

void ChapterControl::next()
{
    const int current = this->current();
    if (current >= 0 && d->go(current + 1))
        Q_EMIT d->player->timeChanged();
}

void ChapterControl::previous()
{
    const int current = this->current();
    if (current < 0)
        return;
    // Early in a chapter the one before is meant; later, this one again.
    const bool early = d->player->time() - d->model->chapters().at(current).time < restartTime;
    if (d->go(early && current > 0 ? current - 1 : current))
        Q_EMIT d->player->timeChanged();
}

int ChapterControl::at(qint64 time) const
{
    if (time < 0)
        return -1;
    const QVector<ChapterModel::Chapter> &chapters = d->model->chapters();
    for (int index = chapters.size() - 1; index >= 0; --index) {
        if (time >= chapters.at(index).time)
            return index;
    }
    return -1;
}

} // namespace Korvo
