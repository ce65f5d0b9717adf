#ifndef KORVO_PLAYBACKORDER_H
#define KORVO_PLAYBACKORDER_H

#include <QtCore/QObject>
#include <QtCore/QScopedPointer>
#include <QtCore/QVector>

#include <functional>

namespace Korvo {

class PlaybackOrderPrivate;

// Which entry follows which: the mode the item plays in, the shuffled
// order, and whether the list has been played to its end. Every road from
// one entry to the next asks here; the order knows entries by position only,
// and is told of each change of the list.
class PlaybackOrder : public QObject
{
    Q_OBJECT
    // Every entry once per round, in a random order; next() and previous()
    // follow it, and the Loop mode starts a new order for each round. Off,
    // playback goes on in list order from the current entry.
    Q_PROPERTY(bool shuffle READ shuffle WRITE setShuffle NOTIFY shuffleChanged)

public:
    // How playback leaves an entry.
    enum Road {
        // Playing from nothing, or again after the list's end.
        Start,
        // The entry played to its end.
        EndOfEntry,
        Next,
        Previous,
        // The entry could not be played: the next one that may be.
        Failure,
        // The entry that plays was removed: the next one that stays.
        Removal
    };
    Q_ENUM(Road)

    explicit PlaybackOrder(QObject *parent = nullptr);
    // With the shuffled order drawn from `seed`.
    PlaybackOrder(quint32 seed, QObject *parent);
    ~PlaybackOrder() override;

    // The item's MediaPlayer::MediaPlaybackMode as stored, and what it
    // plays as: Loop, Repeat or Sequential, any other value as Repeat.
    int mode() const;
    int modeInForce() const;
    // False when `mode` is the mode already.
    bool setMode(int mode);

    bool shuffle() const;
    void setShuffle(bool shuffle);

    // The list played to its end: playing again starts it over.
    bool isFinished() const;
    void setFinished(bool finished);

    // The entry that follows `current` (-1 for none) on `road` in a list of
    // `count` entries; -1 when none does. On the roads Failure and Removal
    // `skipped` names the entries that cannot be taken (failed, removed).
    int follow(Road road, int current, int count, const std::function<bool(int)> &skipped = {});

    // The user chose `index` while `current` played.
    void chosen(int index, int current, int count);
    // The list changed: `count` entries after the change, `current` the
    // position of the entry that plays as it is now.
    void inserted(int index, int current, int count);
    void removed(int index);
    void moved(int from, int to);
    void cleared();

    // The shuffled round as it stands (empty until shuffle plays).
    QVector<int> shuffledOrder() const;

Q_SIGNALS:
    void shuffleChanged();

private:
    Q_DISABLE_COPY(PlaybackOrder)
    Q_DECLARE_PRIVATE(PlaybackOrder)
    QScopedPointer<PlaybackOrderPrivate> d_ptr;
};

} // namespace Korvo

#endif // KORVO_PLAYBACKORDER_H
