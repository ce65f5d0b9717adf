// The tracks of the current entry, audio or subtitles: one code for both
// types, which differ only in the engine's calls.

#include "trackmodel.h"

#include "currententry.h"
#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "subtitles/languagecodes.h"
#include "subtitles/subtitlefinder.h"

#include "vlc/mediaplayer.h"
#include "vlc/trackdescription.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUrl>

#include <vector>

namespace Korvo {

namespace {

// One row as the model shows it, filled from a single entry of the engine's list. The texts stay
// empty where neither the engine's name nor a file's name gives them.
struct Track
{
    int id = -1;
    QString name;
    QString language;
    QString kind;
    QString title;
    QString file;

    // Compares every field, because refresh() uses it to decide whether a row that kept its id
    // still needs dataChanged. A field left out here would change without views hearing of it.
    bool operator==(const Track &other) const
    {
        return id == other.id && name == other.name && language == other.language && kind == other.kind
            && title == other.title && file == other.file;
    }
    bool operator!=(const Track &other) const { return !(*this == other); }
};

// The engine names tracks in English: "Disable" for none, "Track 2" for
// one without a title, and the language after it ("Track 1 - [English]",
// "Commentary - [English]"). The window shows them in its own language.
Track engineTrack(int id, const QString &engineName)
{
    Track track;
    track.id = id;
    // Must come before the pattern, whose title branch would also match this word and make it the
    // track's title. Title and language stay empty for this entry.
    if (engineName == QLatin1String("Disable")) {
        track.name = QCoreApplication::translate("MediaPlayer", "Disable");
        return track;
    }
    // Captures the number, the title and the language. "Track 1 - [English]" gives "1", nothing
    // and "English"; the lazy title lets "Commentary - [English]" stop at "Commentary". "Track 2b"
    // cannot end after its digits, so it falls back to the title branch whole.
    static const QRegularExpression pattern(QStringLiteral("^(?:Track (\\d+)|(.*?))(?: - \\[([^\\]]+)\\])?$"));
    const QRegularExpressionMatch match = pattern.match(engineName);
    // The dot stops at a line break, so a title with one inside does not match; the engine's text
    // is then kept whole as name and title.
    if (!match.hasMatch()) {
        track.name = engineName;
        track.title = engineName;
        return track;
    }
    const QString number = match.captured(1);
    track.title = match.captured(2);
    track.name = number.isEmpty() ? track.title
                                  : QCoreApplication::translate("MediaPlayer", "Track %1").arg(number);
    const QString language = match.captured(3);
    if (!language.isEmpty()) {
        // With no code found for the engine's word, the language stays empty and the name shows
        // that word unchanged, so the listener still sees something.
        track.language = LanguageCodes::fromTag(language);
        track.name += QStringLiteral(" - [%1]").arg(track.language.isEmpty()
                                                        ? language
                                                        : LanguageCodes::displayName(track.language));
    }
    return track;
}

const QStringList audioNameFilters = {QStringLiteral("*.ac3"), QStringLiteral("*.eac3"), QStringLiteral("*.dts"),
                                      QStringLiteral("*.aac"), QStringLiteral("*.m4a"),  QStringLiteral("*.mka"),
                                      QStringLiteral("*.mp3"), QStringLiteral("*.flac"), QStringLiteral("*.ogg"),
                                      QStringLiteral("*.opus"), QStringLiteral("*.wav")};

} // namespace

class TrackModelPrivate
{
    Q_DECLARE_PUBLIC(TrackModel)

public:
    TrackModelPrivate(TrackModel *model, TrackModel::Type type, MediaPlayer *player)
        : q_ptr(model)
        , type(type)
        , player(player)
    {
    }

    MediaPlayerPrivate *item() const { return MediaPlayerPrivate::get(player); }

    // The engine's calls for this type.
    std::vector<VLC::TrackDescription> descriptions() const;
    int engineCount() const;
    int selectedId() const;

    // The tracks as the engine lists them now.
    QVector<Track> read() const;
    // Takes in what the engine lists: rows that joined or went are told as
    // such; `reset` for another entry's list.
    void refresh(bool reset);

    TrackModel *q_ptr;
    const TrackModel::Type type;
    MediaPlayer *const player;
    // The list that views have been told of. Only refresh() changes it, so it can lag behind the
    // engine until the next signal; get(), names(), selected(), select() and rowOfFile() ask the
    // engine instead.
    QVector<Track> rows;
    QString preferredLanguage;
};

std::vector<VLC::TrackDescription> TrackModelPrivate::descriptions() const
{
    const VLC::MediaPlayer *const engine = item()->engine();
    if (!engine)
        return {};
    return type == TrackModel::Audio ? engine->audioTrackDescription() : engine->spuDescription();
}

int TrackModelPrivate::engineCount() const
{
    const VLC::MediaPlayer *const engine = item()->engine();
    if (!engine)
        return 0;
    return type == TrackModel::Audio ? engine->audioTrackCount() : engine->spuCount();
}

int TrackModelPrivate::selectedId() const
{
    // Without an engine descriptions() is empty as well, so this -1 is not taken for the id of a
    // listed entry.
    const VLC::MediaPlayer *const engine = item()->engine();
    if (!engine)
        return -1;
    return type == TrackModel::Audio ? engine->audioTrack() : engine->spu();
}

// Builds a fresh list and leaves `rows` alone, so it can be called at any time without telling
// views anything.
QVector<Track> TrackModelPrivate::read() const
{
    QVector<Track> tracks;
    const MediaPlayerPrivate *const d = item();
    if (!d->engine())
        return tracks;
    const QString video = type == TrackModel::Subtitle ? d->source() : QString();
    for (const VLC::TrackDescription &description : descriptions()) {
        Track track = engineTrack(description.id(), MediaPlayerPrivate::fromEngineText(description.name()));
        // A subtitle track read from a file is named by the file: one that
        // failed to load has no track, and takes no other track's name.
        const QString file = type == TrackModel::Subtitle && track.id >= 0
                                 ? d->subtitleFiles().fileOf(track.id)
                                 : QString();
        if (!file.isEmpty()) {
            const QUrl url(file);
            track.file = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : file;
            const SubtitleFinder::Tags tags = SubtitleFinder::tagsOf(track.file, video);
            // Language and kind come from the file's name and replace what the engine's text gave.
            // Name and title are left as they were, so they still agree with names().
            track.language = tags.language;
            track.kind = tags.kinds.join(QLatin1Char(','));
        }
        tracks.append(track);
    }
    return tracks;
}

void TrackModelPrivate::refresh(bool reset)
{
    Q_Q(TrackModel);
    // One snapshot serves all the steps below, so the counts and rows worked out from it fit
    // together even if the engine's list moves on meanwhile.
    const QVector<Track> now = read();
    const int before = rows.size();
    if (reset) {
        q->beginResetModel();
        rows = now;
        q->endResetModel();
    } else {
        // What stays at either end, by the engine's ids; in between, the
        // rows that went and those that came.
        int head = 0;
        // With ids -1, 1, 2, 3 before and -1, 1, 4, 3 now, head stops at 2 and tail at 1. That
        // leaves one row gone and one come, both at row 2, while the last row keeps its place in
        // the views.
        while (head < rows.size() && head < now.size() && rows.at(head).id == now.at(head).id)
            ++head;
        int tail = 0;
        // The bound leaves out the rows head has counted. From ids 1, 1 to a single 1, head is 1
        // and tail must stay 0; counting that row twice would make `come` negative.
        while (tail < rows.size() - head && tail < now.size() - head
               && rows.at(rows.size() - 1 - tail).id == now.at(now.size() - 1 - tail).id)
            ++tail;
        const int gone = rows.size() - head - tail;
        const int come = now.size() - head - tail;
        // The last row passed to the begin calls is inclusive, so an empty range would end before
        // it starts; hence the guards. Removal goes first, which makes `head` the right place for
        // the insertion too.
        if (gone > 0) {
            q->beginRemoveRows(QModelIndex(), head, head + gone - 1);
            rows.remove(head, gone);
            q->endRemoveRows();
        }
        if (come > 0) {
            q->beginInsertRows(QModelIndex(), head, head + come - 1);
            for (int row = head; row < head + come; ++row)
                rows.insert(row, now.at(row));
            q->endInsertRows();
        }
        // Both lists now have the same length and ids. What may still differ is the text of a row
        // that stayed, for instance once its file is known; rows just inserted compare equal and
        // are skipped.
        for (int row = 0; row < rows.size(); ++row) {
            if (rows.at(row) == now.at(row))
                continue;
            rows[row] = now.at(row);
            Q_EMIT q->dataChanged(q->index(row), q->index(row));
        }
    }
    // Covers the reset as well. One track replaced by another leaves the count as it was, and no
    // signal goes out.
    if (rows.size() != before)
        Q_EMIT q->countChanged();
}

// TrackModel

TrackModel::TrackModel(Type type, MediaPlayer *player)
    : QAbstractListModel(player)
    , d_ptr(new TrackModelPrivate(this, type, player))
{
    Q_D(TrackModel);
    // Another entry's tracks: a new list.
    CurrentEntry *const entry = d->item()->entry();
    // Two entries can use the same ids, and comparing by id would then pass the old entry's rows
    // off as ones that stayed. A reset makes views drop them all.
    connect(entry, &CurrentEntry::changed, this, [d] { d->refresh(true); });
    connect(entry, &CurrentEntry::closed, this, [d] { d->refresh(true); });
    // The item announces its list when the engine's changed.
    connect(player, type == Audio ? &MediaPlayer::availableAudioTracksChanged : &MediaPlayer::availableSubtitlesChanged,
            this, [d] { d->refresh(false); });
}

// Defined here, where TrackModelPrivate is complete: the scoped pointer needs the whole type to
// delete it.
TrackModel::~TrackModel() = default;

TrackModel::Type TrackModel::type() const
{
    Q_D(const TrackModel);
    return d->type;
}

int TrackModel::rowCount(const QModelIndex &parent) const
{
    Q_D(const TrackModel);
    // A flat list: a valid parent is one of its rows, and rows have no children.
    return parent.isValid() ? 0 : d->rows.size();
}

QVariant TrackModel::data(const QModelIndex &index, int role) const
{
    Q_D(const TrackModel);
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    // Taken from `rows` and not from the engine, so that views read just what the row signals
    // announced.
    const Track &track = d->rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return track.name;
    case LanguageRole:
        return track.language;
    case KindRole:
        return track.kind;
    case TitleRole:
        return track.title;
    case FileRole:
        return track.file;
    default:
        return QVariant();
    }
}

QHash<int, QByteArray> TrackModel::roleNames() const
{
    return {{NameRole, "name"}, {LanguageRole, "language"}, {KindRole, "kind"}, {TitleRole, "title"}, {FileRole, "file"}};
}

int TrackModel::count() const
{
    Q_D(const TrackModel);
    return d->rows.size();
}

QString TrackModel::preferredLanguage() const
{
    Q_D(const TrackModel);
    return d->preferredLanguage;
}

void TrackModel::setPreferredLanguage(const QString &language)
{
    Q_D(TrackModel);
    // Setting the same value again is silent, which keeps two bound properties from notifying each
    // other without end.
    if (d->preferredLanguage == language)
        return;
    d->preferredLanguage = language;
    Q_EMIT preferredLanguageChanged();
}

QStringList TrackModel::nameFilters() const
{
    Q_D(const TrackModel);
    return d->type == Audio ? audioNameFilters : SubtitleFinder::nameFilters();
}

QVariantMap TrackModel::get(int row) const
{
    Q_D(const TrackModel);
    QVariantMap map;
    const QVector<Track> tracks = d->read();
    // Checked against the engine's list of this moment, which may be longer or shorter than
    // count() says.
    if (row < 0 || row >= tracks.size())
        return map;
    const Track &track = tracks.at(row);
    map.insert(QStringLiteral("name"), track.name);
    map.insert(QStringLiteral("language"), track.language);
    map.insert(QStringLiteral("kind"), track.kind);
    map.insert(QStringLiteral("title"), track.title);
    map.insert(QStringLiteral("file"), track.file);
    return map;
}

QStringList TrackModel::names() const
{
    Q_D(const TrackModel);
    QStringList names;
    for (const VLC::TrackDescription &description : d->descriptions())
        names.append(engineTrack(description.id(), MediaPlayerPrivate::fromEngineText(description.name())).name);
    return names;
}

int TrackModel::selected() const
{
    Q_D(const TrackModel);
    const int count = d->engineCount();
    for (int position = 0; position < count; ++position) {
        const std::vector<VLC::TrackDescription> tracks = d->descriptions();
        // The count and the list come from separate calls to the engine, so the list may have
        // become shorter than the count in between.
        if (size_t(position) >= tracks.size())
            return -1;
        if (tracks[size_t(position)].id() == d->selectedId())
            return position;
    }
    return -1;
}

bool TrackModel::select(int row)
{
    Q_D(TrackModel);
    VLC::MediaPlayer *const engine = d->item()->engine();
    if (!engine || row < 0 || row >= d->engineCount())
        return false;
    const int current = d->selectedId();
    const std::vector<VLC::TrackDescription> tracks = d->descriptions();
    if (size_t(row) >= tracks.size())
        return false;
    // The engine selects by id, not by position: with ids -1 and 4, row 1 means track 4.
    const int id = tracks[size_t(row)].id();
    if (id == current)
        return false;
    return d->type == Audio ? engine->setAudioTrack(id) : engine->setSpu(id);
}

bool TrackModel::addFile(const QString &location, bool select)
{
    Q_D(TrackModel);
    VLC::MediaPlayer *const engine = d->item()->engine();
    if (!engine)
        return false;
    // No row is added here; the new track appears when the item's list signal leads to refresh().
    return engine->addSlave(d->type == Audio ? libvlc_media_slave_type_audio : libvlc_media_slave_type_subtitle,
                            location.toStdString(), select);
}

int TrackModel::rowOfFile(const QString &path) const
{
    Q_D(const TrackModel);
    // Both sides are made absolute, which also evens out native and forward slashes. The
    // comparison is of text: links are not resolved, and case counts.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    const QVector<Track> tracks = d->read();
    for (int row = 0; row < tracks.size(); ++row) {
        if (!tracks.at(row).file.isEmpty() && QFileInfo(tracks.at(row).file).absoluteFilePath() == wanted)
            return row;
    }
    return -1;
}

} // namespace Korvo
