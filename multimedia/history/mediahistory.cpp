#include "mediahistory.h"

#include "history/settingsfile.h"
#include "playlist/medialocation.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLockFile>
#include <QtCore/QPair>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QSettings>
#include <QtCore/QThreadPool>
#include <QtCore/QUrl>
#include <QtCore/QVector>

#include <algorithm>
#include <atomic>

namespace Korvo {

namespace {

const QString group = QStringLiteral("Player");
const QString recentFilesKey = QStringLiteral("recentFiles");
const QString positionsKey = QStringLiteral("resumePositions");

// The player never stores more than this many characters for each entry it
// keeps (a path of 4096 bytes, with room to spare): a longer value is not
// one it wrote, and is dropped without being parsed.
constexpr int maximumLengthPerEntry = 8192;
// A settings file up to this size is read where it is asked for, the GUI
// thread, in a few milliseconds; a larger one only on the writer's thread.
// The files the player writes stay far below it.
constexpr qint64 maximumSizeReadInPlace = 1024 * 1024;
// How long a change waits for another window's to be written.
constexpr int lockTimeout = 5000;

using Positions = QVector<QPair<QString, qint64>>;

struct Lists
{
    // Newest first.
    QStringList recentFiles;
    // Oldest first.
    Positions positions;
};

// What could not be used of one stored value.
struct Loss
{
    // The value as a whole: of the wrong type, too long or not a JSON list.
    bool dropped = false;
    // Dropped for its length alone: no value the player wrote, and one that
    // would be read again at every start. Written back small.
    bool tooLong = false;
    // Entries that are unreadable, or more than are kept.
    int entriesLeftOut = 0;

    bool isEmpty() const { return !dropped && entriesLeftOut == 0; }
};

// Orders the readings and writings of the stored lists in this process, so
// that an answer that arrives late never replaces a later one. A reading
// takes its stamp before it reads and a writing after it has written: of
// two, the one with the later stamp holds what the other saw.
quint64 nextStamp()
{
    static std::atomic<quint64> clock{0};
    return ++clock;
}

struct Stored
{
    Lists lists;
    Loss recentFilesLoss;
    Loss positionsLoss;
    quint64 stamp = 0;

    bool isTooLong() const { return recentFilesLoss.tooLong || positionsLoss.tooLong; }
};

// One change made by the user; written by applying it to the lists as
// stored at the time, whatever other windows stored since.
struct Change
{
    // Tidy changes nothing: it writes back small a value too long to read.
    enum Kind { AddRecentFile, ClearRecentFiles, Leave, Forget, Tidy };

    explicit Change(Kind kind = Tidy, const QString &path = QString(), qint64 position = 0)
        : kind(kind)
        , path(path)
        , position(position)
    {
    }

    Kind kind;
    QString path;
    qint64 position;
};

int indexOfPosition(const Positions &positions, const QString &path)
{
    for (int i = positions.size() - 1; i >= 0; --i) {
        if (positions.at(i).first == path)
            return i;
    }
    return -1;
}

void apply(const Change &change, Lists *lists)
{
    switch (change.kind) {
    case Change::AddRecentFile:
        lists->recentFiles.removeAll(change.path);
        lists->recentFiles.prepend(change.path);
        while (lists->recentFiles.size() > MediaHistory::maximumRecentFiles)
            lists->recentFiles.removeLast();
        break;
    case Change::ClearRecentFiles:
        lists->recentFiles.clear();
        break;
    case Change::Leave:
    case Change::Forget: {
        const int index = indexOfPosition(lists->positions, change.path);
        if (index >= 0)
            lists->positions.remove(index);
        if (change.kind == Change::Leave) {
            lists->positions.append(qMakePair(change.path, change.position));
            while (lists->positions.size() > MediaHistory::maximumPositions)
                lists->positions.removeFirst();
        }
        break;
    }
    case Change::Tidy:
        break;
    }
}

// The stored JSON list under `key`: missing or empty is an empty list; a
// value of another type, longer than `maximumLength` or not a JSON list is
// dropped.
QJsonArray storedArray(const QSettings &settings, const QString &key, int maximumLength, Loss *loss)
{
    const QVariant value = settings.value(key);
    if (!value.isValid())
        return QJsonArray();
    if (value.userType() != QMetaType::QString) {
        loss->dropped = true;
        return QJsonArray();
    }
    const QString text = value.toString();
    if (text.isEmpty())
        return QJsonArray();
    if (text.size() > maximumLength) {
        loss->dropped = true;
        loss->tooLong = true;
        return QJsonArray();
    }
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isArray()) {
        loss->dropped = true;
        return QJsonArray();
    }
    return document.array();
}

// The first `maximumRecentFiles` paths, each once.
QStringList readRecentFiles(const QJsonArray &array, Loss *loss)
{
    QStringList files;
    int index = 0;
    for (; index < array.size() && files.size() < MediaHistory::maximumRecentFiles; ++index) {
        const QJsonValue value = array.at(index);
        const QString path = value.isString() ? MediaHistory::entryOf(value.toString()) : QString();
        if (path.isEmpty())
            ++loss->entriesLeftOut;
        else if (!files.contains(path))
            files.append(path);
    }
    loss->entriesLeftOut += array.size() - index;
    return files;
}

// The last `maximumPositions` files' positions, each file at the last
// position stored for it: read from the end, so that the time taken grows
// with the size of the list and no more.
Positions readPositions(const QJsonArray &array, Loss *loss)
{
    Positions positions;
    QSet<QString> seen;
    int index = array.size();
    while (index > 0 && positions.size() < MediaHistory::maximumPositions) {
        const QJsonArray entry = array.at(--index).toArray();
        QString path;
        double position = 0;
        if (entry.size() == 2 && entry.at(0).isString() && entry.at(1).isDouble()) {
            path = MediaHistory::entryOf(entry.at(0).toString());
            position = entry.at(1).toDouble();
        }
        if (path.isEmpty() || position < MediaHistory::minimumPosition || position > 1e12
            || position != double(qint64(position))) {
            ++loss->entriesLeftOut;
            continue;
        }
        if (seen.contains(path))
            continue;
        seen.insert(path);
        positions.append(qMakePair(path, qint64(position)));
    }
    loss->entriesLeftOut += index;
    std::reverse(positions.begin(), positions.end());
    return positions;
}

// `settings` is in the history's section.
Stored read(const QSettings &settings)
{
    Stored stored;
    stored.lists.recentFiles =
        readRecentFiles(storedArray(settings, recentFilesKey,
                                    MediaHistory::maximumRecentFiles * maximumLengthPerEntry, &stored.recentFilesLoss),
                        &stored.recentFilesLoss);
    stored.lists.positions =
        readPositions(storedArray(settings, positionsKey, MediaHistory::maximumPositions * maximumLengthPerEntry,
                                  &stored.positionsLoss),
                      &stored.positionsLoss);
    return stored;
}

Stored read(const QString &fileName)
{
    const quint64 stamp = nextStamp();
    QSettings settings(fileName, QSettings::IniFormat);
    settings.beginGroup(group);
    Stored stored = read(settings);
    stored.stamp = stamp;
    return stored;
}

QString toJson(const QJsonArray &array)
{
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QString toJson(const Positions &positions)
{
    QJsonArray entries;
    for (const auto &entry : positions)
        entries.append(QJsonArray{entry.first, double(entry.second)});
    return toJson(entries);
}

// Applies `change` to the lists as stored now and writes back the values it
// changed, and any too long to read; any other value that could not be
// read stays as it is until its list changes. Another window doing the
// same waits for the lock; QSettings writes the whole file, but keeps the
// keys it was not given as they are on disk, as far as it could read them:
// a file that cannot be read whole is not written at all. Returns the lists
// as they are afterwards.
Stored write(const QString &fileName, const Change &change)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    // Not QSettings' own "<file>.lock": QSettings takes that one inside.
    const QString lockName = fileName + QStringLiteral(".history.lock");
    QLockFile lock(lockName);
    if (!lock.tryLock(lockTimeout)) {
        qWarning().noquote() << QStringLiteral("The media history could not take its lock %1: written without it")
                                    .arg(QDir::toNativeSeparators(lockName));
    }

    const bool readable = SettingsFile::isReadable(fileName);
    QSettings settings(fileName, QSettings::IniFormat);
    settings.beginGroup(group);
    Stored stored = read(settings);
    Lists changed = stored.lists;
    apply(change, &changed);
    if (readable) {
        if (changed.recentFiles != stored.lists.recentFiles || stored.recentFilesLoss.tooLong)
            settings.setValue(recentFilesKey, toJson(QJsonArray::fromStringList(changed.recentFiles)));
        if (changed.positions != stored.lists.positions || stored.positionsLoss.tooLong)
            settings.setValue(positionsKey, toJson(changed.positions));
        settings.sync();
    }
    if (!readable || settings.status() != QSettings::NoError) {
        qWarning().noquote() << QStringLiteral("The media history could not be written to %1")
                                    .arg(QDir::toNativeSeparators(fileName));
    }
    stored.lists = changed;
    stored.stamp = nextStamp();
    return stored;
}

// Looking for a file may hang for as long as a dead network share does: the
// threads that look are never waited for, and their answers go to an object
// that is never destroyed, which hands them on to the history if it is
// still there.
QThreadPool *fileChecks()
{
    static QThreadPool *const pool = [] {
        auto *checks = new QThreadPool;
        checks->setMaxThreadCount(MediaHistory::maximumRecentFiles);
        return checks;
    }();
    return pool;
}

QObject *fileCheckAnswers()
{
    static QObject *const answers = new QObject;
    return answers;
}

} // namespace

class MediaHistoryPrivate
{
    Q_DECLARE_PUBLIC(MediaHistory)

public:
    explicit MediaHistoryPrivate(MediaHistory *history);

    void load();
    void refresh();
    void readOnWriter();
    void submit(const Change &change);
    bool take(const Stored &result);
    void received(const Stored &result);
    void written(quint64 sequence, const Stored &result);
    void warnOfLoss(const QString &key, const Loss &loss, bool *warned);
    void show();
    void checked(const QString &path, bool present);

    MediaHistory *const q_ptr;
    QString fileName;
    // Counts the settings files set: what is read from or written to an
    // earlier one does not count.
    quint64 generation = 0;
    // As last read or written, and when.
    Lists stored;
    quint64 storedStamp = 0;
    // Handed to the writer and not yet written, in order.
    QVector<QPair<quint64, Change>> pending;
    quint64 lastSequence = 0;
    // What is stored with what is pending: what the window shows.
    Lists lists;
    QStringList missingFiles;
    QSet<QString> checking;
    bool readQueued = false;
    bool tidyQueued = false;
    // A value that could not be read is warned of once.
    bool recentFilesWarned = false;
    bool positionsWarned = false;
    // One thread, so that the changes are written in the order they were
    // made.
    QThreadPool writer;
};

MediaHistoryPrivate::MediaHistoryPrivate(MediaHistory *history)
    : q_ptr(history)
{
    writer.setMaxThreadCount(1);
}

void MediaHistoryPrivate::load()
{
    ++generation;
    stored = Lists();
    storedStamp = 0;
    pending.clear();
    readQueued = false;
    tidyQueued = false;
    recentFilesWarned = false;
    positionsWarned = false;
    refresh();
    show();
}

// Reads what is stored now, here when that is quick; a settings file too
// large for that is read on the writer's thread, and the lists follow when
// it is done.
void MediaHistoryPrivate::refresh()
{
    if (fileName.isEmpty())
        return;
    if (QFileInfo(fileName).size() > maximumSizeReadInPlace)
        readOnWriter();
    else
        received(read(fileName));
}

void MediaHistoryPrivate::readOnWriter()
{
    if (readQueued)
        return;
    readQueued = true;
    const QString name = fileName;
    const quint64 readFor = generation;
    writer.start([this, name, readFor] {
        const Stored stored = read(name);
        QMetaObject::invokeMethod(
            q_ptr,
            [this, readFor, stored] {
                if (readFor != generation)
                    return;
                readQueued = false;
                received(stored);
            },
            Qt::QueuedConnection);
    });
}

void MediaHistoryPrivate::submit(const Change &change)
{
    if (fileName.isEmpty()) {
        apply(change, &stored);
        show();
        return;
    }
    const quint64 sequence = ++lastSequence;
    pending.append(qMakePair(sequence, change));
    show();
    const QString name = fileName;
    const quint64 writtenFor = generation;
    writer.start([this, name, writtenFor, sequence, change] {
        const Stored stored = write(name, change);
        QMetaObject::invokeMethod(
            q_ptr,
            [this, writtenFor, sequence, stored] {
                if (writtenFor == generation)
                    written(sequence, stored);
            },
            Qt::QueuedConnection);
    });
}

// Takes the lists as read or written, unless a later reading has been taken
// already. Values that could not be read are warned of.
bool MediaHistoryPrivate::take(const Stored &result)
{
    if (result.stamp <= storedStamp)
        return false;
    storedStamp = result.stamp;
    warnOfLoss(recentFilesKey, result.recentFilesLoss, &recentFilesWarned);
    warnOfLoss(positionsKey, result.positionsLoss, &positionsWarned);
    stored = result.lists;
    return true;
}

// What is stored has been read: a value too long to read is written back
// small.
void MediaHistoryPrivate::received(const Stored &result)
{
    if (take(result) && result.isTooLong() && !tidyQueued) {
        tidyQueued = true;
        submit(Change());
    }
    show();
}

void MediaHistoryPrivate::written(quint64 sequence, const Stored &result)
{
    while (!pending.isEmpty() && pending.constFirst().first <= sequence) {
        if (pending.constFirst().second.kind == Change::Tidy)
            tidyQueued = false;
        pending.removeFirst();
    }
    take(result);
    show();
}

void MediaHistoryPrivate::warnOfLoss(const QString &key, const Loss &loss, bool *warned)
{
    if (loss.isEmpty()) {
        *warned = false;
        return;
    }
    if (*warned)
        return;
    *warned = true;
    if (loss.dropped) {
        qWarning().noquote() << QStringLiteral("The stored %1 could not be read: the media history goes on without them")
                                    .arg(key);
    } else {
        qWarning().noquote()
            << QStringLiteral("%1 of the stored %2 could not be read or were more than are kept: they are left out")
                   .arg(loss.entriesLeftOut)
                   .arg(key);
    }
}

void MediaHistoryPrivate::show()
{
    Q_Q(MediaHistory);
    Lists next = stored;
    for (const auto &change : qAsConst(pending))
        apply(change.second, &next);
    const bool recentFilesChanged = next.recentFiles != lists.recentFiles;
    lists = next;
    if (!recentFilesChanged)
        return;
    const int missing = missingFiles.size();
    missingFiles.erase(std::remove_if(missingFiles.begin(), missingFiles.end(),
                                      [this](const QString &path) { return !lists.recentFiles.contains(path); }),
                       missingFiles.end());
    Q_EMIT q->recentFilesChanged();
    if (missingFiles.size() != missing)
        Q_EMIT q->missingFilesChanged();
}

void MediaHistoryPrivate::checked(const QString &path, bool present)
{
    Q_Q(MediaHistory);
    checking.remove(path);
    const bool known = missingFiles.contains(path);
    if (present && known)
        missingFiles.removeAll(path);
    else if (!present && !known && lists.recentFiles.contains(path))
        missingFiles.append(path);
    else
        return;
    Q_EMIT q->missingFilesChanged();
}

MediaHistory::MediaHistory(QObject *parent)
    : QObject(parent)
    , d_ptr(new MediaHistoryPrivate(this))
{
}

MediaHistory::~MediaHistory()
{
    Q_D(MediaHistory);
    d->writer.waitForDone();
}

QString MediaHistory::fileName() const
{
    Q_D(const MediaHistory);
    return d->fileName;
}

void MediaHistory::setFileName(const QString &fileName)
{
    Q_D(MediaHistory);
    if (fileName == d->fileName)
        return;
    d->fileName = fileName;
    d->load();
    Q_EMIT fileNameChanged();
}

QStringList MediaHistory::recentFiles() const
{
    Q_D(const MediaHistory);
    return d->lists.recentFiles;
}

void MediaHistory::addRecentFile(const QString &source)
{
    Q_D(MediaHistory);
    const QString path = entryOf(source);
    if (path.isEmpty() || (!d->lists.recentFiles.isEmpty() && d->lists.recentFiles.constFirst() == path))
        return;
    d->submit(Change(Change::AddRecentFile, path));
    // It has just started to play.
    if (d->missingFiles.removeAll(path) > 0)
        Q_EMIT missingFilesChanged();
}

void MediaHistory::clearRecentFiles()
{
    Q_D(MediaHistory);
    if (d->lists.recentFiles.isEmpty())
        return;
    d->submit(Change(Change::ClearRecentFiles));
}

QStringList MediaHistory::missingFiles() const
{
    Q_D(const MediaHistory);
    return d->missingFiles;
}

void MediaHistory::checkRecentFiles()
{
    Q_D(MediaHistory);
    d->refresh();
    QObject *const answers = fileCheckAnswers();
    const QPointer<MediaHistory> history(this);
    for (const QString &path : qAsConst(d->lists.recentFiles)) {
        if (d->checking.contains(path))
            continue;
        d->checking.insert(path);
        fileChecks()->start([answers, history, path] {
            // An address is not looked for: it is there when its server is.
            const bool present = !QDir::isAbsolutePath(path) || QFileInfo(path).isFile();
            QMetaObject::invokeMethod(
                answers,
                [history, path, present] {
                    if (history)
                        history->d_func()->checked(path, present);
                },
                Qt::QueuedConnection);
        });
    }
}

qint64 MediaHistory::resumePosition(const QString &source)
{
    Q_D(MediaHistory);
    const QString path = entryOf(source);
    if (path.isEmpty())
        return 0;
    // Another window may have left it since.
    d->refresh();
    const int index = indexOfPosition(d->lists.positions, path);
    return index < 0 ? 0 : d->lists.positions.at(index).second;
}

bool MediaHistory::leave(const QString &source, qint64 position, qint64 duration)
{
    Q_D(MediaHistory);
    const QString path = entryOf(source);
    if (path.isEmpty())
        return false;
    const bool worthResuming = isWorthResuming(position, duration);
    d->submit(Change(worthResuming ? Change::Leave : Change::Forget, path, position));
    return worthResuming;
}

void MediaHistory::forgetPosition(const QString &source)
{
    Q_D(MediaHistory);
    const QString path = entryOf(source);
    if (path.isEmpty())
        return;
    d->submit(Change(Change::Forget, path));
}

bool MediaHistory::isWorthResuming(qint64 position, qint64 duration)
{
    return duration > minimumDuration && position >= minimumPosition && position <= duration * maximumPart;
}

QString MediaHistory::entryOf(const QString &source)
{
    const QString path = pathOf(source);
    if (!path.isEmpty())
        return path;
    const QUrl url(source);
    if (!MediaLocation::isAddress(url))
        return QString();
    // The user name and password stay with the server they are for.
    return MediaLocation::withoutCredentials(url).toString(QUrl::FullyEncoded);
}

QString MediaHistory::pathOf(const QString &source)
{
    if (source.isEmpty())
        return QString();
    const QUrl url(source);
    QString path;
    if (url.isLocalFile())
        path = url.toLocalFile();
    else if (QDir::isAbsolutePath(source) && (url.scheme().isEmpty() || url.scheme().size() == 1))
        path = source;  // "C:/..." reads as a URL with a one-letter scheme
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return QString();
    return QDir::cleanPath(path);
}

} // namespace Korvo
