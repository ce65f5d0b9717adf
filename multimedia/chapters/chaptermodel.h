#ifndef KORVO_CHAPTERMODEL_H
#define KORVO_CHAPTERMODEL_H

#include <QtCore/QAbstractListModel>
#include <QtCore/QScopedPointer>
#include <QtCore/QVector>

namespace Korvo {

class ChapterModelPrivate;

// The chapters of the current entry, in order, as the engine lists them once
// the media is open: each with its "name" (as the media gives it, possibly
// empty), "time" (its start) and "duration" in milliseconds. Empty for media
// without chapters; another entry's chapters replace the list at once.
class ChapterModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        NameRole = Qt::UserRole + 1,
        TimeRole,
        DurationRole
    };
    Q_ENUM(Role)

    struct Chapter
    {
        QString name;
        qint64 time;
        qint64 duration;
        bool operator==(const Chapter &other) const
        {
            return name == other.name && time == other.time && duration == other.duration;
        }
    };

    explicit ChapterModel(QObject *parent = nullptr);
    ~ChapterModel() override;

    int count() const;
    const QVector<Chapter> &chapters() const;
    // Replaces the list; false, with nothing announced, when it is the same.
    bool setChapters(const QVector<Chapter> &chapters);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    Q_DISABLE_COPY(ChapterModel)
    QScopedPointer<ChapterModelPrivate> d;
};

} // namespace Korvo

#endif // KORVO_CHAPTERMODEL_H
