#ifndef KORVO_FOLDERREADER_H
#define KORVO_FOLDERREADER_H

#include <QtCore/QObject>
#include <QtCore/QScopedPointer>
#include <QtCore/QStringList>
#include <QtCore/QVariantList>

#include <atomic>

namespace Korvo {

class FolderReaderPrivate;

// Turns the folders among the sources the user opens (a drop, a dialog, a
// command line, a later start) into the media files inside them, so that a
// folder joins the playlist as its files. A folder's media files come in
// natural order ("Episode 2" before "Episode 10"), its own files first, then
// those of each sub-folder, to a depth of `maximumDepth`; hidden files,
// playlists, subtitles and anything else that is not audio or video (by its
// type, the one the open dialog offers) are left out. A folder reached a
// second time (through a link) is not read again.
//
// Listing a folder may take long (ten thousand files, a slow network share):
// it happens off the GUI thread, and each request is answered once, whole,
// in the order the requests were made.
class FolderReader : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)
    Q_PROPERTY(bool reading READ isReading NOTIFY readingChanged)

public:
    static constexpr int maximumDepth = 8;
    // A folder stands for at most this many files: beyond them (a whole
    // disk opened by mistake) the rest is left out.
    static constexpr int maximumFiles = 10000;

    explicit FolderReader(QObject *parent = nullptr);
    // Readings under way are stopped and never answered.
    ~FolderReader() override;

    // Starts reading `sources` (paths, file URLs or addresses, as text or
    // URLs); `finished` brings them back with every local folder among them
    // replaced by its media files, as file URLs. A folder without any stays
    // as it is, so that whoever opens it learns it cannot be played.
    // Returns the number `finished` carries.
    Q_INVOKABLE int read(const QVariantList &sources);
    // Whether an answer is still to come.
    bool isReading() const;

    // The file dialog patterns of the audio and video types ("*.mkv"...).
    static QStringList nameFilters();
    // Whether `path` names an audio or video file by its type.
    static bool isMediaFile(const QString &path);
    // What `read` answers, on the calling thread; `cancelled`, when given,
    // stops the walk early (the answer is then incomplete).
    static QStringList expand(const QStringList &sources, const std::atomic_bool *cancelled = nullptr);
    // The media files in `folder` and below, as native paths in the order
    // given above.
    static QStringList mediaFiles(const QString &folder, const std::atomic_bool *cancelled = nullptr);

Q_SIGNALS:
    void finished(int request, const QStringList &sources);
    void readingChanged();

private:
    Q_DECLARE_PRIVATE(FolderReader)
    QScopedPointer<FolderReaderPrivate> d_ptr;
};

} // namespace Korvo

#endif // KORVO_FOLDERREADER_H
