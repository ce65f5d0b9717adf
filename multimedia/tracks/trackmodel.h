#ifndef KORVO_TRACKMODEL_H
#define KORVO_TRACKMODEL_H

#include <QtCore/QAbstractListModel>
#include <QtCore/QScopedPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

namespace Korvo {

class MediaPlayer;
class TrackModelPrivate;

// The current entry's tracks of one type, audio or subtitles, one row per
// entry of the engine's list, in its order (the engine's own entry for no
// track included): the item's `audioTracks` and `subtitleTracks`. Row n is
// entry n of the item's availableAudioTracks or availableSubtitles; the
// item's track properties are read and set through it.
class TrackModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(QString preferredLanguage READ preferredLanguage WRITE setPreferredLanguage
                   NOTIFY preferredLanguageChanged)
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)

public:
    enum Type {
        Audio,
        Subtitle
    };
    Q_ENUM(Type)

    enum Role {
        // As the item's list names the track.
        NameRole = Qt::UserRole + 1,
        // ISO 639-1 code (a region or script after a hyphen), or empty.
        LanguageRole,
        // What a file's name says it is ("sdh", "forced", several with
        // commas between), or empty.
        KindRole,
        // The track's own title in the media, or empty.
        TitleRole,
        // The file the track was read from, a native path; empty for the
        // media's own tracks.
        FileRole
    };
    Q_ENUM(Role)

    TrackModel(Type type, MediaPlayer *player);
    ~TrackModel() override;

    Type type() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const;

    // The language (ISO 639 code) the window prefers; of the subtitle
    // tracks, the files beside a video in it are chosen first. The audio
    // tracks only keep it.
    QString preferredLanguage() const;
    void setPreferredLanguage(const QString &language);

    // File dialog patterns of the files of this type the player reads.
    QStringList nameFilters() const;

    // Row `row` as a map of its roles, as the engine lists it now: a
    // binding that re-reads on the item's list signal (which QML hears
    // before the model takes the list in) reads the new row. Empty for no
    // such row.
    Q_INVOKABLE QVariantMap get(int row) const;

    // What the engine lists now, read again each time (the item's reads).
    QStringList names() const;
    // The row of the track the engine plays, -1 for none.
    int selected() const;
    // Has the engine play the track of row `row`; false when it refused or
    // that track already plays.
    bool select(int row);
    // Gives the engine the file at `location` (a file URL) for the current
    // entry; false when it refused.
    bool addFile(const QString &location, bool select);
    // The row of the track read from the file at `path`, -1 for none.
    int rowOfFile(const QString &path) const;

Q_SIGNALS:
    void countChanged();
    void preferredLanguageChanged();

private:
    Q_DISABLE_COPY(TrackModel)
    Q_DECLARE_PRIVATE(TrackModel)
    QScopedPointer<TrackModelPrivate> d_ptr;
};

} // namespace Korvo

#endif // KORVO_TRACKMODEL_H
