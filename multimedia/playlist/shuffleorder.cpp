/*
 * Keeps a round as a permutation of playlist positions, so a change to the playlist renumbers the
 * stored values while the play order stays. Lookups search for a value, and a missing one gives
 * -1, which plus one is the front of the round.
 */
#include "shuffleorder.h"

#include <algorithm>

namespace Korvo {

ShuffleOrder::ShuffleOrder(quint32 seed)
    : m_random(seed)
{
}

void ShuffleOrder::reset(int count, int first)
{
    m_order.resize(qMax(0, count));
    for (int index = 0; index < m_order.size(); ++index)
        m_order[index] = index;
    // Fisher and Yates: every order equally likely.
    for (int index = m_order.size() - 1; index > 0; --index)
        std::swap(m_order[index], m_order[m_random.bounded(index + 1)]);
    // The default `first` of -1 is never found, so the order stays as shuffled.
    const int position = positionOf(first);
    if (position > 0)
        m_order.move(position, 0);
}

void ShuffleOrder::startNextRound(int count, int last)
{
    reset(count);
    if (m_order.size() > 1 && m_order.constFirst() == last)
        std::swap(m_order[0], m_order[1 + m_random.bounded(m_order.size() - 1)]);
}

int ShuffleOrder::after(int index) const
{
    const int position = positionOf(index);
    return position < 0 || position + 1 >= m_order.size() ? -1 : m_order.at(position + 1);
}

int ShuffleOrder::before(int index) const
{
    const int position = positionOf(index);
    return position <= 0 ? -1 : m_order.at(position - 1);
}

void ShuffleOrder::playNext(int index, int current)
{
    if (index == current || positionOf(index) < 0)
        return;
    // Removed before `current` is looked up, since the removal can shift its place.
    m_order.removeOne(index);
    m_order.insert(positionOf(current) + 1, index);
}

void ShuffleOrder::inserted(int index, int current)
{
    // Renumbered first, because `current` is already a new position: with [2, 0, 1], index 1 and
    // current 3, the order becomes [3, 0, 2] and the entry lands at place 1, 2 or 3.
    for (int &entry : m_order) {
        if (entry >= index)
            ++entry;
    }
    const int from = positionOf(current) + 1;
    m_order.insert(from + m_random.bounded(m_order.size() - from + 1), index);
}

void ShuffleOrder::removed(int index)
{
    m_order.removeOne(index);
    for (int &entry : m_order) {
        if (entry > index)
            --entry;
    }
}

void ShuffleOrder::moved(int from, int to)
{
    // Moving 0 to 2 turns [2, 0, 1] into [1, 2, 0].
    for (int &entry : m_order) {
        if (entry == from)
            entry = to;
        else if (from < to && entry > from && entry <= to)
            --entry;
        else if (to < from && entry >= to && entry < from)
            ++entry;
    }
}

} // namespace Korvo
