/*
 * Replaces folders among opened sources with the media files below them, on pool threads, and
 * hands the results back in request order. `read` turns the sources into text, numbers the request
 * and queues `expand`, which sends each folder through its own `Walk` and passes other sources on
 * unchanged. The result travels by a queued call to a long-lived receiver object, and from there
 * to `answered`, which holds early results until their turn. A worker shares only the cancel flag
 * with the reader; the counters and the waiting answers are touched in `read` and `answered`, not
 * in the walk.
 */
#include "folderreader.h"

#include "medialocation.h"

#include <QtCore/QCollator>
#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QThreadPool>
#include <QtCore/QUrl>

#include <algorithm>
#include <memory>

namespace Korvo {

namespace {

// The audio and video types the player opens from a folder and offers in
// the open dialog. Playlists and subtitles are not among them.
const QStringList mediaSuffixes{
    QStringLiteral("3g2"),  QStringLiteral("3gp"),  QStringLiteral("aac"),  QStringLiteral("ac3"),
    QStringLiteral("aif"),  QStringLiteral("aiff"), QStringLiteral("amr"),  QStringLiteral("ape"),
    QStringLiteral("asf"),  QStringLiteral("avi"),  QStringLiteral("dts"),  QStringLiteral("dv"),
    QStringLiteral("f4v"),  QStringLiteral("flac"), QStringLiteral("flv"),  QStringLiteral("m2t"),
    QStringLiteral("m2ts"), QStringLiteral("m4a"),  QStringLiteral("m4b"),  QStringLiteral("m4v"),
    QStringLiteral("mka"),  QStringLiteral("mkv"),  QStringLiteral("mov"),  QStringLiteral("mp2"),
    QStringLiteral("mp3"),  QStringLiteral("mp4"),  QStringLiteral("mpeg"), QStringLiteral("mpg"),
    QStringLiteral("mts"),  QStringLiteral("mxf"),  QStringLiteral("oga"),  QStringLiteral("ogg"),
    QStringLiteral("ogm"),  QStringLiteral("ogv"),  QStringLiteral("opus"), QStringLiteral("ra"),
    QStringLiteral("rm"),   QStringLiteral("rmvb"), QStringLiteral("spx"),  QStringLiteral("ts"),
    QStringLiteral("vob"),  QStringLiteral("wav"),  QStringLiteral("weba"), QStringLiteral("webm"),
    QStringLiteral("wma"),  QStringLiteral("wmv"),  QStringLiteral("wv")};

// A null flag means the caller gave no way to stop the walk, so it runs to its end.
bool isCancelled(const std::atomic_bool *cancelled)
{
    return cancelled && cancelled->load();
}

// The local folder `source` names; empty for anything else.
QString folderOf(const QString &source)
{
    const QUrl url(source);
    if (MediaLocation::kindOf(url) != MediaLocation::File)
        return QString();
    // A plain path is taken from the text itself, not from the parsed URL: in "/music/a#b" the URL
    // would treat "b" as a fragment and lose it.
    const QString path = url.isLocalFile() ? url.toLocalFile() : source;
    // Relative paths are turned down here, so `expand` passes them on as they came.
    if (!QDir::isAbsolutePath(path) || !QFileInfo(path).isDir())
        return QString();
    return QDir::cleanPath(path);
}

// The user's order of names; the C locale (a bare environment) compares
// code points and knows no numbers in names.
QLocale collationLocale()
{
    const QLocale locale;
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : locale;
}

// One recursive pass over one top folder. The folders seen, the files found and the full mark are
// shared by all levels of the recursion, so the file limit counts the whole tree.
class Walk
{
public:
    explicit Walk(const std::atomic_bool *cancelled)
        : m_cancelled(cancelled)
        , m_collator(collationLocale())
    {
        m_collator.setNumericMode(true);
        m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    }

    void read(const QString &folder, int depth)
    {
        // A link back up, or a second link to a folder read already.
        const QString identity = QFileInfo(folder).canonicalFilePath();
        // The canonical path is empty when the folder does not exist, for instance when it went
        // away after its parent was listed.
        if (identity.isEmpty() || m_seen.contains(identity))
            return;
        m_seen.insert(identity);

        QFileInfoList files;
        QFileInfoList folders;
        // Without QDir::Hidden in the filter, hidden entries are left out. Sorting waits until
        // files and folders are apart, since QDir's own order is not the collator's.
        const QFileInfoList entries =
            QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo &entry : entries) {
            if (isCancelled(m_cancelled))
                return;
            if (entry.isDir())
                folders.append(entry);
            else if (FolderReader::isMediaFile(entry.fileName()))
                files.append(entry);
        }
        sort(&files);
        for (const QFileInfo &file : qAsConst(files)) {
            // The mark is set only when one more file turns up: exactly 10000 files do not count
            // as full, the 10001st does.
            if (m_files.size() >= FolderReader::maximumFiles) {
                m_full = true;
                return;
            }
            m_files.append(QDir::toNativeSeparators(file.absoluteFilePath()));
        }
        // The top folder has depth 0, so files eight levels below it are still taken, but folders
        // beneath that level are not entered.
        if (depth >= FolderReader::maximumDepth)
            return;
        sort(&folders);
        for (const QFileInfo &child : qAsConst(folders)) {
            if (m_full || isCancelled(m_cancelled))
                return;
            read(child.absoluteFilePath(), depth + 1);
        }
    }

    QStringList files() const { return m_files; }
    bool isFull() const { return m_full; }

private:
    void sort(QFileInfoList *entries) const
    {
        std::sort(entries->begin(), entries->end(), [this](const QFileInfo &left, const QFileInfo &right) {
            const int order = m_collator.compare(left.fileName(), right.fileName());
            // Names the collator holds equal ("a" and "A") still come in
            // the same order every time.
            return order != 0 ? order < 0 : left.fileName() < right.fileName();
        });
    }

    const std::atomic_bool *const m_cancelled;
    QCollator m_collator;
    QSet<QString> m_seen;
    QStringList m_files;
    bool m_full = false;
};

// Listing a folder may hang for as long as a dead network share does: the
// threads that list are never waited for, and their answers go to an object
// that is never destroyed, which hands them on to the reader if it is still
// there.
QThreadPool *folderReads()
{
    // QThreadPool's destructor waits for its running tasks, so the pool is allocated and left
    // undeleted. With four threads, walks can overlap and end out of order.
    static QThreadPool *const pool = [] {
        auto *reads = new QThreadPool;
        reads->setMaxThreadCount(4);
        return reads;
    }();
    return pool;
}

QObject *folderReadAnswers()
{
    static QObject *const answers = new QObject;
    return answers;
}

} // namespace

class FolderReaderPrivate
{
    Q_DECLARE_PUBLIC(FolderReader)

public:
    explicit FolderReaderPrivate(FolderReader *reader)
        : q_ptr(reader)
    {
    }

    void answered(int request, const QStringList &sources);

    FolderReader *const q_ptr;
    // Told to every walk this reader started; set when it goes.
    std::shared_ptr<std::atomic_bool> cancelled = std::make_shared<std::atomic_bool>(false);
    int lastRequest = 0;
    // The next request to answer, and the answers that came before their
    // turn.
    int nextAnswer = 1;
    // Keyed by request number; an entry stays only until `nextAnswer` reaches it.
    QMap<int, QStringList> early;
};

// Answers go out in the order of the requests, however the walks end.
void FolderReaderPrivate::answered(int request, const QStringList &sources)
{
    Q_Q(FolderReader);
    early.insert(request, sources);
    const QPointer<FolderReader> alive(q);
    // If request 2 ends before 1, it waits in `early`; when 1 arrives, both go out, 1 first. A
    // slot may delete the reader and this object with it, so `alive` is tested before `early` is
    // touched again.
    while (alive && early.contains(nextAnswer)) {
        const int answer = nextAnswer++;
        const QStringList found = early.take(answer);
        // `nextAnswer` has already moved on, so `isReading` is false by the time this signal for
        // the last request goes out.
        if (answer == lastRequest)
            Q_EMIT q->readingChanged();
        Q_EMIT q->finished(answer, found);
    }
}

FolderReader::FolderReader(QObject *parent)
    : QObject(parent)
    , d_ptr(new FolderReaderPrivate(this))
{
}

FolderReader::~FolderReader()
{
    Q_D(FolderReader);
    // A walk looks at the flag between entries and between folders; a directory listing already
    // under way runs on until it returns.
    d->cancelled->store(true);
}

int FolderReader::read(const QVariantList &sources)
{
    Q_D(FolderReader);
    QStringList texts;
    texts.reserve(sources.size());
    for (const QVariant &source : sources) {
        // A URL is written fully encoded so that `folderOf` can parse the text back into the same
        // URL.
        texts.append(source.userType() == QMetaType::QUrl ? source.toUrl().toString(QUrl::FullyEncoded)
                                                          : source.toString());
    }
    const bool wasReading = isReading();
    const int request = ++d->lastRequest;
    if (!wasReading)
        Q_EMIT readingChanged();

    // Fetched here and not in the task: a QObject belongs to the thread that creates it, and a
    // pool thread runs no event loop to deliver the queued call.
    QObject *const answers = folderReadAnswers();
    const QPointer<FolderReader> reader(this);
    // The task holds its own share of the flag, which must stay valid for the walk even after the
    // reader is destroyed.
    const std::shared_ptr<std::atomic_bool> cancelled = d->cancelled;
    folderReads()->start([answers, reader, cancelled, request, texts] {
        const QStringList found = expand(texts, cancelled.get());
        QMetaObject::invokeMethod(
            answers,
            [reader, request, found] {
                // Tested on delivery, not in the worker, because the reader may go while the call
                // is still queued.
                if (reader)
                    reader->d_func()->answered(request, found);
            },
            Qt::QueuedConnection);
    });
    return request;
}

bool FolderReader::isReading() const
{
    Q_D(const FolderReader);
    // Starts as 1 <= 0, false; the first request makes it 1 <= 1, true; its answer makes it 2 <=
    // 1, false again.
    return d->nextAnswer <= d->lastRequest;
}

QStringList FolderReader::nameFilters()
{
    QStringList filters;
    for (const QString &suffix : mediaSuffixes)
        filters.append(QStringLiteral("*.") + suffix);
    return filters;
}

bool FolderReader::isMediaFile(const QString &path)
{
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // A separator after the last dot means the dot belongs to a folder name: "/a.mkv/readme" has
    // no suffix of its own.
    if (dot < 0 || path.indexOf(QLatin1Char('/'), dot) >= 0 || path.indexOf(QLatin1Char('\\'), dot) >= 0)
        return false;
    return mediaSuffixes.contains(path.mid(dot + 1).toLower());
}

QStringList FolderReader::expand(const QStringList &sources, const std::atomic_bool *cancelled)
{
    QStringList expanded;
    for (const QString &source : sources) {
        if (isCancelled(cancelled))
            break;
        const QString folder = folderOf(source);
        const QStringList files = folder.isEmpty() ? QStringList() : mediaFiles(folder, cancelled);
        // Covers both a source that is no folder and a folder without media files; either keeps
        // its place in the list with its text unchanged.
        if (files.isEmpty()) {
            expanded.append(source);
            continue;
        }
        for (const QString &file : files)
            expanded.append(QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded));
    }
    return expanded;
}

QStringList FolderReader::mediaFiles(const QString &folder, const std::atomic_bool *cancelled)
{
    // A fresh walk for each call, so the limit and the folders seen apply to one source: two large
    // folders in one request may bring up to 20000 files.
    Walk walk(cancelled);
    walk.read(folder, 0);
    if (walk.isFull()) {
        qDebug().noquote() << QStringLiteral("The folder %1 holds more than %2 media files: the rest is left out")
                                  .arg(QDir::toNativeSeparators(folder))
                                  .arg(maximumFiles);
    }
    return walk.files();
}

} // namespace Korvo
