#include "playbackorder.h"

#include "mediaplayer.h"

#include "playlist/shuffleorder.h"

#include <QtCore/QRandomGenerator>

namespace Korvo {

class PlaybackOrderPrivate
{
public:
    explicit PlaybackOrderPrivate(quint32 seed)
        : shuffleOrder(seed)
    {
    }

    // The shuffled round, drawn anew once shuffle is turned on (with what
    // plays then leading it) or the list's length no longer matches it.
    void ensureRound(int count, int current);
    // The entry after or before `index` (-1: before the first) in the
    // order that plays; with `wrap` it goes round, past the end of a
    // shuffled round into a new one.
    int following(int index, int count, bool wrap);
    int preceding(int index, int count, bool wrap);

    int mode = MediaPlayer::Loop;
    bool shuffle = false;
    // Shuffle was turned on: the round is drawn at its first use.
    bool roundStale = true;
    bool finished = false;
    ShuffleOrder shuffleOrder;
};

void PlaybackOrderPrivate::ensureRound(int count, int current)
{
    if (!roundStale && shuffleOrder.count() == count)
        return;
    shuffleOrder.reset(count, current);
    roundStale = false;
}

int PlaybackOrderPrivate::following(int index, int count, bool wrap)
{
    if (count <= 0)
        return -1;
    if (!shuffle) {
        if (index + 1 < count)
            return qMax(0, index + 1);
        return wrap ? 0 : -1;
    }
    ensureRound(count, index);
    if (index < 0)
        return shuffleOrder.first();
    const int next = shuffleOrder.after(index);
    if (next >= 0 || !wrap)
        return next;
    shuffleOrder.startNextRound(count, index);
    return shuffleOrder.first();
}

int PlaybackOrderPrivate::preceding(int index, int count, bool wrap)
{
    if (count <= 0 || index < 0)
        return -1;
    if (!shuffle) {
        if (index > 0)
            return qMin(index, count) - 1;
        return wrap ? count - 1 : -1;
    }
    ensureRound(count, index);
    const int previous = shuffleOrder.before(index);
    if (previous >= 0 || !wrap)
        return previous;
    return shuffleOrder.last();
}

PlaybackOrder::PlaybackOrder(QObject *parent)
    : PlaybackOrder(QRandomGenerator::global()->generate(), parent)
{
}

PlaybackOrder::PlaybackOrder(quint32 seed, QObject *parent)
    : QObject(parent)
    , d_ptr(new PlaybackOrderPrivate(seed))
{
}

PlaybackOrder::~PlaybackOrder() = default;

int PlaybackOrder::mode() const
{
    Q_D(const PlaybackOrder);
    return d->mode;
}

int PlaybackOrder::modeInForce() const
{
    Q_D(const PlaybackOrder);
    switch (d->mode) {
    case MediaPlayer::Loop:
    case MediaPlayer::Repeat:
    case MediaPlayer::Sequential:
        return d->mode;
    }
    return MediaPlayer::Repeat;
}

bool PlaybackOrder::setMode(int mode)
{
    Q_D(PlaybackOrder);
    if (mode == d->mode)
        return false;
    d->mode = mode;
    return true;
}

bool PlaybackOrder::shuffle() const
{
    Q_D(const PlaybackOrder);
    return d->shuffle;
}

void PlaybackOrder::setShuffle(bool shuffle)
{
    Q_D(PlaybackOrder);
    if (shuffle == d->shuffle)
        return;
    d->shuffle = shuffle;
    // A round starts with what plays; turned off, the list goes on in its
    // own order from there.
    d->roundStale = true;
    Q_EMIT shuffleChanged();
}

bool PlaybackOrder::isFinished() const
{
    Q_D(const PlaybackOrder);
    return d->finished;
}

void PlaybackOrder::setFinished(bool finished)
{
    Q_D(PlaybackOrder);
    d->finished = finished;
}

int PlaybackOrder::follow(Road road, int current, int count, const std::function<bool(int)> &skipped)
{
    Q_D(PlaybackOrder);
    if (count <= 0)
        return -1;
    const int mode = modeInForce();
    const bool repeat = mode == MediaPlayer::Repeat;
    switch (road) {
    case Start:
        // After the end of the list a shuffled one plays a new round.
        if (d->shuffle && d->finished) {
            d->ensureRound(count, current);
            d->shuffleOrder.startNextRound(count, current);
        }
        return d->following(-1, count, false);
    case EndOfEntry: {
        if (current < 0 || current >= count)
            return -1;
        if (repeat)
            return current;
        const int next = d->following(current, count, mode == MediaPlayer::Loop);
        if (next < 0)
            d->finished = true;
        return next;
    }
    case Next:
        if (repeat && current >= 0)
            return current;
        return d->following(current, count, mode != MediaPlayer::Sequential);
    case Previous:
        if (repeat && current >= 0)
            return current;
        if (current < 0)
            return d->following(-1, count, false);
        return d->preceding(current, count, mode != MediaPlayer::Sequential);
    case Failure: {
        if (current < 0 || current >= count)
            return -1;
        const auto playable = [&skipped](int index) { return !skipped || !skipped(index); };
        if (repeat)
            return playable(current) ? current : -1;
        // In the order that plays, going round once (a shuffled order may
        // go on into its next round, which holds every entry again).
        const bool wrap = mode == MediaPlayer::Loop;
        int index = current;
        for (int step = 0; step <= 2 * count; ++step) {
            index = d->following(index, count, wrap);
            if (index < 0)
                return -1;
            if (playable(index))
                return index;
        }
        return -1;
    }
    case Removal: {
        if (current < 0 || current >= count)
            return -1;
        // The next that stays, going round unless the mode plays the list
        // once; within this round when shuffled.
        const bool wrap = mode != MediaPlayer::Sequential;
        if (d->shuffle)
            d->ensureRound(count, current);
        int candidate = current;
        for (int step = 0; step < count; ++step) {
            candidate = d->shuffle ? d->shuffleOrder.after(candidate) : candidate + 1;
            if (candidate < 0 || candidate >= count) {
                if (!wrap)
                    return -1;
                candidate = d->shuffle ? d->shuffleOrder.first() : 0;
            }
            if (!skipped || !skipped(candidate))
                return candidate;
        }
        return -1;
    }
    }
    return -1;
}

void PlaybackOrder::chosen(int index, int current, int count)
{
    Q_D(PlaybackOrder);
    if (!d->shuffle)
        return;
    d->ensureRound(count, current);
    d->shuffleOrder.playNext(index, current);
}

void PlaybackOrder::inserted(int index, int current, int count)
{
    Q_D(PlaybackOrder);
    // Without a round drawn, the next use draws it for the list as it is.
    if (!d->shuffle || d->roundStale || d->shuffleOrder.count() != count - 1)
        return;
    d->shuffleOrder.inserted(index, current);
}

void PlaybackOrder::removed(int index)
{
    Q_D(PlaybackOrder);
    if (d->shuffle && !d->roundStale)
        d->shuffleOrder.removed(index);
}

void PlaybackOrder::moved(int from, int to)
{
    Q_D(PlaybackOrder);
    if (d->shuffle && !d->roundStale)
        d->shuffleOrder.moved(from, to);
}

void PlaybackOrder::cleared()
{
    Q_D(PlaybackOrder);
    d->shuffleOrder.reset(0);
    d->roundStale = true;
    d->finished = false;
}

QVector<int> PlaybackOrder::shuffledOrder() const
{
    Q_D(const PlaybackOrder);
    return d->shuffle && !d->roundStale ? d->shuffleOrder.order() : QVector<int>();
}

} // namespace Korvo
