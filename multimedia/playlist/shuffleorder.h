#ifndef KORVO_SHUFFLEORDER_H
#define KORVO_SHUFFLEORDER_H

#include <QtCore/QRandomGenerator>
#include <QtCore/QVector>

namespace Korvo {

// The order in which a shuffled playlist plays: each round holds every
// entry once, in a random order. Entries are named by their position in the
// playlist; the order follows the playlist as entries join, leave or move,
// so that a round never loses or repeats an entry on the way.
class ShuffleOrder
{
public:
    explicit ShuffleOrder(quint32 seed = QRandomGenerator::global()->generate());

    // A new round of `count` entries; `first` (when 0 or more) leads it, as
    // the entry playing when shuffle is turned on does.
    void reset(int count, int first = -1);
    // A new round after `last` ended the one before: it does not start with
    // `last` again, unless it is the only entry.
    void startNextRound(int count, int last);

    int count() const { return m_order.size(); }
    QVector<int> order() const { return m_order; }
    bool isEmpty() const { return m_order.isEmpty(); }
    int first() const { return m_order.isEmpty() ? -1 : m_order.constFirst(); }
    int last() const { return m_order.isEmpty() ? -1 : m_order.constLast(); }

    // The entry after or before `index` in this round; -1 at the round's end
    // or start, or for an entry the round does not hold.
    int after(int index) const;
    int before(int index) const;

    // `index` plays now, chosen by the user while `current` played: it
    // comes right after `current` in the round (first without one), so that
    // the entries still to come in this round still come.
    void playNext(int index, int current);

    // The playlist changed; `current` is the entry playing as it is now, -1
    // for none. A new entry joins the part of the round still to come after
    // `current`, at a random place.
    void inserted(int index, int current);
    void removed(int index);
    void moved(int from, int to);

private:
    int positionOf(int index) const { return m_order.indexOf(index); }

    QRandomGenerator m_random;
    QVector<int> m_order;
};

} // namespace Korvo

#endif // KORVO_SHUFFLEORDER_H
