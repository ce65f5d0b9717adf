#ifndef KORVO_PLAYLISTWRITER_H
#define KORVO_PLAYLISTWRITER_H

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QVector>

namespace Korvo {

// Writes a playlist as extended M3U8: UTF-8, "#EXTM3U", and for each entry
// "#EXTINF:" with its length in whole seconds (-1 when unknown) and its
// title, then its location. A file below the playlist's folder is named
// relative to it, any other file by its absolute path; an address is
// written as it is. The file is replaced atomically: when writing fails the
// file that was there stays whole.
class PlaylistWriter
{
public:
    struct Entry
    {
        // A native path or an address.
        QString location;
        QString title;
        // Milliseconds; negative when unknown.
        qint64 duration = -1;
    };

    // The text of a playlist to be saved as `fileName`.
    static QByteArray text(const QVector<Entry> &entries, const QString &fileName);
    // True when written; otherwise `error` says why, as one of the English
    // texts of failureReason() that the window translates.
    static bool write(const QString &fileName, const QVector<Entry> &entries, QString *error = nullptr);
    // Why writing `fileName` failed with the system's `error` (errno).
    static QString failureReason(const QString &fileName, int error);
};

} // namespace Korvo

#endif // KORVO_PLAYLISTWRITER_H
