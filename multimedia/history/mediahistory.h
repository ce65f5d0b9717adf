#ifndef KORVO_MEDIAHISTORY_H
#define KORVO_MEDIAHISTORY_H

#include <QtCore/QObject>
#include <QtCore/QScopedPointer>
#include <QtCore/QStringList>

namespace Korvo {

class MediaHistoryPrivate;

// What the player remembers of the files it played: the recently opened
// files, newest first, and where long files were left, so that they can go
// on from there. Both are kept in the section "Player" of a settings file,
// keyed by absolute path (an address by itself, without the user name and
// password it may carry). A stored value that cannot be read counts as none
// and stays as it is until its list changes (one too long to read is
// written back small at once); a settings file that cannot be read whole is
// not written to.
//
// Several windows may share the file. Each change is written on a thread of
// its own, under a lock beside the settings file, to the lists as stored
// then: a change made in one window never undoes another window's. What the
// other windows stored is read again before a resume position is chosen and
// when the recent files are shown.
class MediaHistory : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileName WRITE setFileName NOTIFY fileNameChanged)
    Q_PROPERTY(QStringList recentFiles READ recentFiles NOTIFY recentFilesChanged)
    Q_PROPERTY(QStringList missingFiles READ missingFiles NOTIFY missingFilesChanged)
    Q_PROPERTY(double maximumPart READ maximumPartOfDuration CONSTANT)

public:
    static constexpr int maximumRecentFiles = 10;
    static constexpr int maximumPositions = 200;
    // Only files longer than this are resumed...
    static constexpr qint64 minimumDuration = 180000;
    // ... and only when left after this much and before the end's share.
    static constexpr qint64 minimumPosition = 30000;
    static constexpr double maximumPart = 0.95;

    explicit MediaHistory(QObject *parent = nullptr);
    // Waits until every change made is written.
    ~MediaHistory() override;

    // The settings file; setting it reads what it holds.
    QString fileName() const;
    void setFileName(const QString &fileName);

    QStringList recentFiles() const;
    // `source` is a path, a file URL or an address; anything else is not
    // remembered.
    Q_INVOKABLE void addRecentFile(const QString &source);
    Q_INVOKABLE void clearRecentFiles();

    // The recent files found missing when last looked for. A file on a drive
    // that is not there stays in the list; it counts as present again once
    // it is found.
    QStringList missingFiles() const;
    // Reads the recent files again and looks for each of them, off this
    // thread: `missingFiles` follows as the answers come in.
    Q_INVOKABLE void checkRecentFiles();

    // Where `source` was left; 0 when it starts from the beginning.
    Q_INVOKABLE qint64 resumePosition(const QString &source);
    // `source` was left at `position` of `duration`: remembered when that
    // is worth resuming (the newest of at most `maximumPositions`),
    // otherwise forgotten. True when remembered.
    Q_INVOKABLE bool leave(const QString &source, qint64 position, qint64 duration);
    Q_INVOKABLE void forgetPosition(const QString &source);

    static bool isWorthResuming(qint64 position, qint64 duration);
    // For QML: past this share of its length a file counts as finished.
    double maximumPartOfDuration() const { return maximumPart; }
    // The absolute path a source names, empty when it names no local file.
    static QString pathOf(const QString &source);
    // What the history keeps for a source: its path, or for an address the
    // address without its user name and password; empty for anything else.
    static QString entryOf(const QString &source);

Q_SIGNALS:
    void fileNameChanged();
    void recentFilesChanged();
    void missingFilesChanged();

private:
    Q_DECLARE_PRIVATE(MediaHistory)
    QScopedPointer<MediaHistoryPrivate> d_ptr;
};

} // namespace Korvo

#endif // KORVO_MEDIAHISTORY_H
