#ifndef KORVO_MEDIAPLAYEREVENTMANAGER_P_H
#define KORVO_MEDIAPLAYEREVENTMANAGER_P_H

//
//  W A R N I N G
//  -------------
//
// This file is not part of the public interface. It may change from version
// to version without notice, or even be removed.
//

#include "mediaplayer_p.h"
#include "posttarget.h"
#include "vlc/media.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QMutex>
#include <QtCore/QVector>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace VLC {
class EventManager;
class MediaList;
class MediaPlayer;
} // namespace VLC

class QTimer;

namespace Korvo {

// The engine's events, delivered on its threads, turned into queued calls on
// the item's thread.
class MediaPlayerPrivate::EventManager
{
public:
    // `target` is the item's: the handlers post there, and nowhere once it
    // is cleared.
    EventManager(MediaPlayer *player, std::shared_ptr<PostTarget> target);
    virtual ~EventManager();

    void attachVlcMediaPlayer(VLC::MediaPlayer *mediaPlayer);
    void attachVlcMediaList(VLC::MediaList *mediaList);
    // Follows the meta-data changes of the current media only.
    void watchVlcMedia(const VLC::Media &media);
    // Stops following the engine player's track selection; before it goes.
    void detachVlcMediaPlayer();

    // GUI thread: asks the engine to read `media`'s meta-data and runs `then`
    // on the GUI thread once it has (its parsed event), or after `timeout`
    // milliseconds, whichever comes first; when the reading ends after the
    // time-out, `late` runs then. Never blocks; a continuation still waiting
    // when the item or this bridge goes is dropped.
    // `local` reads what the file itself holds only: no look for cover
    // art beside it (which lists its folder).
    void whenParsed(const VLC::Media &media, int timeout, std::function<void()> then,
                    std::function<void()> late = {}, bool local = false);
    // Drops every waiting continuation and its hold on the engine's media.
    void cancelParseWaits();
    int pendingParseWaits() const { return int(parseWaits.size()); }
    // Entries waiting to be read or being read.
    int pendingEntryReadings() const { return int(entryReadings.size()) + entryReadingsUnderway; }

    // Asks the engine to read `media`'s meta-data, and keeps it until the
    // reading has ended. Any thread but the engine's own.
    void requestReading(const VLC::Media &media, bool local = false);
    // GUI thread: entries joined; their titles and lengths are read in the
    // background, a few at a time, so that a playlist of any length costs
    // the engine and the GUI thread the same at every moment.
    void readEntry(const VLC::Media &media);
    // GUI thread: the list changed or an entry's title came; the window
    // hears of it once its reading ended or after parseTimeout, whichever
    // comes first, and at most once per parseTimeout in a series of them.
    void announcePlaylist();
    void forgetEntryReadings();
    static constexpr int entryReadingsAtOnce = 2;
    // Past a screenful, one reading starts every so often (milliseconds):
    // each costs the engine a few milliseconds of a processor, and a
    // folder of hundreds would otherwise take two of them for a while.
    static constexpr int entryReadingBurst = 12;
    static constexpr int entryReadingPace = 200;
    // How long one entry's reading may hold its place in the line.
    static constexpr int entryReadingPatience = 5000;
    // Keeps `media`, whose reading another part asked for, until it ends.
    void awaitReading(const VLC::Media &media);
    // Before the engine objects go: stops every reading still going on
    // (libvlc_media_parse_stop) and waits for those under way to end,
    // `timeout` milliseconds at most in all. Returns how many were still
    // ending when the time ran out.
    int stopReadings(int timeout);
    // How long the item waits at its end for the readings it stopped, and
    // how long after the last of them ended it takes the others for
    // dropped unread.
    static constexpr int readingStopTimeout = 1000;
    static constexpr int readingStopQuiet = 500;

    // How long an entry's or the current media's meta-data may take to read
    // before its notifications go out without it (milliseconds).
    static constexpr int parseTimeout = 100;
    // How long the engine may take to read it: longer, so that a title that
    // comes late still comes (the engine's own default).
    static constexpr int readingTimeout = -1;

    // A media that ended or failed; `played` tells whether anything of it
    // was played before.
    struct Failure
    {
        VLC::Media media;
        bool played;
        // How many media changes the engine player had made by then.
        quint64 change;
        // Whether its input had found a sound or picture stream.
        bool hadStream;
    };
    quint64 mediaChangeCount() const { return mediaChanges.load(); }
    QVector<Failure> takeFailures();
    // True once after an entry has started to play: a new pass begins.
    bool takePassRestart() { return passRestarted.exchange(false); }

    // How full the engine's buffer is while it connects or fills it, in
    // tenths of a per cent; -1 when it is neither.
    int bufferingLevel() const { return buffering.load(); }
    // The current media began to play before the engine knew its length.
    bool startedWithoutLength() const { return withoutLength.load(); }

    // GUI thread: the volume and mute the user chose, for the engine thread
    // to give each new entry's stream before it starts.
    void setWantedAudio(int volume, bool muted);
    int wantedVolumeLevel() const { return wantedVolume.load(); }
    int wantedMuteState() const { return wantedMute.load(); }

    // GUI thread: a posted notification of this kind has been delivered.
    void notificationDelivered(int kind);

    MediaPlayer *const player;

    enum Notification {
        MediaChangeRefresh,
        TimeNotification,
        SeekableNotification,
        MutedNotification,
        PlayingNotification,
        StoppedNotification,
        VolumeNotification,
        AudioStreamNotification,
        FailureNotification,
        MetaNotification,
        PlaylistNotification,
        TrackNotification,
        EndNotification,
        BufferingNotification,
        LengthNotification,
        ChapterNotification,
        NotificationCount
    };

private:
    // Posts a call unless one of the same kind is still waiting: an engine
    // that changes state faster than the GUI thread runs (a broken file
    // restarted in a loop) must not queue work without bound.
    void post(Notification kind, std::function<void()> call);
    void readNextEntries();
    void recordEnd(bool error);
    static qint64 clock();

    // How long an entry must have been playing to count as played when its
    // time never moved.
    static constexpr qint64 minimumPlayTime = 250;

    std::shared_ptr<PostTarget> target;
    std::atomic<bool> pending[NotificationCount];
    std::atomic<bool> currentPlayed{false};
    std::atomic<quint64> mediaChanges{0};
    std::atomic<bool> currentHasStream{false};
    std::atomic<bool> passRestarted{false};
    std::atomic<int> buffering{-1};
    std::atomic<bool> lengthKnown{false};
    // The current media's length as the engine reported it, -1 before.
    std::atomic<qint64> currentLength{-1};
    std::atomic<bool> withoutLength{false};
    // When the current entry started playing (steady clock, ms); -1 before.
    std::atomic<qint64> playingSince{-1};
    // -1 until the item has said.
    std::atomic<int> wantedVolume{-1};
    std::atomic<int> wantedMute{-1};
    QMutex stateMutex;
    VLC::Media currentMedia;
    QVector<Failure> failures;

    std::unique_ptr<VLC::Media> watchedMedia;
    std::unique_ptr<VLC::EventManager> watchedMediaEvents;
    // The engine player's track events beyond those its binding offers.
    std::unique_ptr<VLC::EventManager> trackEvents;

    // Media whose reading was asked for and may not have ended; those that
    // ended are dropped now and then, as the list grows.
    QMutex readingsMutex;
    std::vector<VLC::Media> readings;
    size_t readingsChecked = 0;

    // GUI thread only. Keyed by a serial number, never by the media's
    // address, which the engine may reuse once a media is gone.
    struct ParseWait;
    void finishParseWait(quint64 serial, bool parsed);
    std::map<quint64, std::unique_ptr<ParseWait>> parseWaits;
    quint64 nextParseWait = 0;

    // GUI thread only: entries waiting to be read, and how many are.
    std::deque<VLC::Media> entryReadings;
    int entryReadingsUnderway = 0;
    int entryReadingsStarted = 0;
    QElapsedTimer entryReadingClock;
    qint64 nextEntryReadingAt = 0;
    bool entryReadingWaits = false;
    bool playlistAnnouncementOwed = false;
    QTimer *playlistAnnouncement = nullptr;
    void deliverPlaylistAnnouncement();
};

} // namespace Korvo

#endif // KORVO_MEDIAPLAYEREVENTMANAGER_P_H
