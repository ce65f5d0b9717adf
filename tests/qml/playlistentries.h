#ifndef ORVELLA_PLAYLISTENTRIES_H
#define ORVELLA_PLAYLISTENTRIES_H

#include <QtCore/QStringList>
#include <QtGui/QStandardItemModel>

// Entries for a drawer shown on its own: a model with the roles the
// playlist's model gives it, "title" and "current".
class PlaylistEntries : public QStandardItemModel
{
public:
    enum { TitleRole = Qt::UserRole + 1, CurrentRole };

    explicit PlaylistEntries(const QStringList &titles, int current = -1, QObject *parent = nullptr)
        : QStandardItemModel(parent)
    {
        setItemRoleNames({{TitleRole, "title"}, {CurrentRole, "current"}});
        for (const QString &title : titles) {
            auto *item = new QStandardItem;
            item->setData(title, TitleRole);
            item->setData(false, CurrentRole);
            appendRow(item);
        }
        setCurrent(current);
    }

    // As the playlist's model tells it: the rows that change, each once.
    void setCurrent(int current)
    {
        for (int row = 0; row < rowCount(); ++row) {
            if (item(row)->data(CurrentRole).toBool() != (row == current))
                item(row)->setData(row == current, CurrentRole);
        }
    }
};

#endif // ORVELLA_PLAYLISTENTRIES_H
