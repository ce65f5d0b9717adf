#ifndef KORVO_PLAYLISTREADER_H
#define KORVO_PLAYLISTREADER_H

#include "vlc/media.h"

#include <QtCore/QDir>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <memory>
#include <vector>

namespace VLC {
class EventManager;
class Instance;
} // namespace VLC

namespace Korvo {

// Reads a playlist file (M3U, M3U8, PLS, XSPF, ASX, WPL) into the entries it
// names, in order, through the engine's own readers: the engine parses the
// file and hands over its entries, which join as media of their own with the
// titles the file gives until the media's own are read (and without the
// engine options it may give). Entries relative to the file are resolved
// against its folder by the engine.
//
// Playlist files named inside are read in their place, to a depth of
// `maximumDepth`. Entries that cannot join are left out and listed: a file
// the player does not open (MediaLocation::isOpenableFile()), a playlist
// that names itself (or one that names it), an address that would make the
// player listen, and anything that is neither a file nor an address the
// player opens.
//
// Reading happens on the engine's threads; the reader waits for it without
// blocking and announces the end on its own thread.
class PlaylistReader : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        VLC::Media media;
        // The native path of a local file; empty for an address.
        QString path;
    };
    struct Skipped
    {
        // The native path, or the address without its user name and password.
        QString name;
        QString reason;
    };

    static constexpr int maximumDepth = 8;
    // How long the engine may take to read one file (milliseconds).
    static constexpr int readingTimeout = 10000;

    explicit PlaylistReader(VLC::Instance &instance, QObject *parent = nullptr);
    // Stops a reading under way; nothing is announced.
    ~PlaylistReader() override;

    // Starts reading the playlist file at `path` (absolute); what an
    // earlier reading found is dropped.
    void read(const QString &path);
    bool isReading() const { return m_reading; }
    // The playlist file the engine is reading now, if any.
    VLC::Media opening() const { return m_opening; }

    QVector<Entry> entries() const { return m_entries; }
    QVector<Skipped> skipped() const { return m_skipped; }

    // Whether `item`, an entry the engine found in a playlist, may join the
    // playlist (a file the player opens, or an address that does not make it
    // listen); otherwise `skipped` says why not. A playlist file is not
    // accepted. The entry is a media of its own on `instance`, with the
    // item's location and titles but none of the engine options the
    // playlist gave it.
    static bool accept(VLC::Instance &instance, const VLC::Media &item, Entry *entry, Skipped *skipped);

Q_SIGNALS:
    void finished();

private:
    struct Frame
    {
        QString path;
        QString name;
        QDir folder;
        // As the engine read them; each is tidied as it is taken.
        std::vector<VLC::Media> items;
        size_t next = 0;
        int taken = 0;
    };
    // How long the entries' checks may take of one turn of the event loop
    // (milliseconds): a playlist of any length is taken in slices.
    static constexpr int takingSlice = 8;

    void open(const QString &path);
    void opened(quint64 serial);
    void goOn();
    void finish();
    void skip(const QString &name, const QString &reason);

    VLC::Instance &m_instance;
    bool m_reading = false;
    QVector<Entry> m_entries;
    QVector<Skipped> m_skipped;
    std::vector<Frame> m_frames;

    // The file being read by the engine.
    QString m_openingPath;
    VLC::Media m_opening;
    std::unique_ptr<VLC::EventManager> m_openingEvents;
    quint64 m_serial = 0;
};

} // namespace Korvo

#endif // KORVO_PLAYLISTREADER_H
