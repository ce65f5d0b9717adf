/*
 * Holds the chapter list as one value behind a flat list model. setChapters() swaps the whole list
 * inside a model reset, and rowCount(), data() and chapters() read that same list, so they agree
 * outside the swap.
 */
#include "chaptermodel.h"

namespace Korvo {

class ChapterModelPrivate
{
public:
    QVector<ChapterModel::Chapter> chapters;
};

ChapterModel::ChapterModel(QObject *parent)
    : QAbstractListModel(parent)
    , d(new ChapterModelPrivate)
{
}

ChapterModel::~ChapterModel() = default;

int ChapterModel::count() const
{
    return d->chapters.size();
}

const QVector<ChapterModel::Chapter> &ChapterModel::chapters() const
{
    // A reference to the live list: the next setChapters() that changes it changes what the caller
    // sees.
    return d->chapters;
}

bool ChapterModel::setChapters(const QVector<Chapter> &chapters)
{
    if (chapters == d->chapters)
        return false;
    // Taken before the list is replaced: three chapters replaced by three others reset the rows
    // but send no countChanged().
    const int before = d->chapters.size();
    // A new list is another entry's (or the same entry's, read whole): the
    // rows are not the old ones moved.
    beginResetModel();
    d->chapters = chapters;
    endResetModel();
    if (d->chapters.size() != before)
        Q_EMIT countChanged();
    return true;
}

int ChapterModel::rowCount(const QModelIndex &parent) const
{
    // The rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : d->chapters.size();
}

QVariant ChapterModel::data(const QModelIndex &index, int role) const
{
    // With three chapters, rows 0 to 2 pass; an index kept from a longer list gets an empty value.
    if (!index.isValid() || index.model() != this || index.parent().isValid() || index.row() >= d->chapters.size())
        return QVariant();
    const Chapter &chapter = d->chapters.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return chapter.name;
    case TimeRole:
        return chapter.time;
    case DurationRole:
        return chapter.duration;
    }
    return QVariant();
}

QHash<int, QByteArray> ChapterModel::roleNames() const
{
    return {{NameRole, QByteArrayLiteral("name")},
            {TimeRole, QByteArrayLiteral("time")},
            {DurationRole, QByteArrayLiteral("duration")}};
}

} // namespace Korvo
