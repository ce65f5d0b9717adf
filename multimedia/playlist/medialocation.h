#ifndef KORVO_MEDIALOCATION_H
#define KORVO_MEDIALOCATION_H

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

namespace Korvo {

// What a playlist entry may name: a local file, or an address of one of the
// kinds the player opens (http, https, rtsp, rtmp, mms, udp, ftp, smb; HLS
// and DASH playlists are http or https addresses). Every text from outside,
// typed, dropped, named on a command line or inside a playlist file, is held
// against this before the engine sees it: the engine would open far more
// (a screen, a camera, a device) from a text alone.
//
// The user name and password an address may carry are sent to the server it
// names and to nobody else: whatever the player logs, stores or shows goes
// through withoutCredentials() or redacted() first.
class MediaLocation
{
public:
    enum Kind {
        Invalid,
        File,
        Address
    };

    // A text without a scheme is a path; so is "C:/Videos/a.mkv" on Windows,
    // which parses as a URL with the scheme "c".
    static bool isPath(const QUrl &url);
    // What `url` names; a file URL or a path is a File, whether it exists
    // or not.
    static Kind kindOf(const QUrl &url);
    static bool isAddress(const QUrl &url) { return kindOf(url) == Address; }
    static QStringList addressSchemes();

    // The location a typed text names, in the form the item takes (a file
    // URL or the address), or empty when its form is not one of them: an
    // absolute path (or "~/..."), a file URL, or an address with a host (an
    // udp address may leave it out: "udp://@:1234").
    static QString fromUserText(const QString &text);

    // What the engine is given for a source text from the window, the
    // command line or the item's callers: the one rule for every road by
    // which media comes in (play, the playlist, the seek preview, external
    // tracks). A file URL or a path (relative to the working folder) names a
    // local file, which must be one the player opens (isOpenableFile); a
    // playlist file is read as its entries; an address of a kind the player
    // opens goes to the engine as its URL text; anything else is refused.
    struct Source
    {
        enum Type {
            Refused,
            File,
            Playlist,
            Address
        };
        Type type = Refused;
        // File, Playlist: the native path. Address: the address. Refused:
        // what the refusal names (the native path of a file).
        QString location;
        // Why it was refused; empty for a text that is no URL at all, which
        // is dropped without notice.
        QString reason;
    };
    static Source sourceFromText(const QString &text);
    // A local file as the engine takes it for an external track: an
    // absolute file URL, percent-encoded.
    static QString engineFileUrl(const QString &path);

    // The address without its user name and password; anything else as it is.
    static QUrl withoutCredentials(const QUrl &url);
    static QString withoutCredentials(const QString &location);
    // `text` with every address in it (a log line, a title the engine made
    // of an address) stripped of its user name and password.
    static QString redacted(const QString &text);

    enum FolderRule {
        RefuseFolders,
        AcceptFolders
    };
    // Whether the local file at `path` may be opened as media: a regular
    // file (links followed) outside the system's trees of pseudo-files and
    // devices (/proc, /sys, /dev), or a folder where `folders` accepts one.
    // A pipe, a socket, a device or a file that is not there is refused, and
    // so is an HLS playlist that names such a file (its segments, variants,
    // keys); `reason` says why. It only asks the file system (and reads an
    // M3U text, bounded): callable from any thread.
    static bool isOpenableFile(const QString &path, QString *reason = nullptr, FolderRule folders = RefuseFolders);

    // Whether `path` names a playlist file by its type (".m3u", ".m3u8",
    // ".pls", ".xspf", ".asx", ".wpl", in any case), but for an HLS
    // playlist, which is a stream.
    static bool isPlaylistFile(const QString &path);
    // File dialog patterns of the playlist types.
    static QStringList playlistNameFilters();
};

} // namespace Korvo

#endif // KORVO_MEDIALOCATION_H
