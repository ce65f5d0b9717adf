#ifndef KORVO_SUBTITLETRACKFILES_H
#define KORVO_SUBTITLETRACKFILES_H

#include <QtCore/QHash>
#include <QtCore/QMutex>
#include <QtCore/QString>

#include <vlc/vlc.h>

#include <cstdarg>
#include <atomic>
#include <functional>
#include <memory>

namespace VLC {
class EventManager;
class Instance;
class MediaPlayer;
} // namespace VLC

namespace Korvo {

// Which of the engine player's subtitle tracks come from which file.
//
// libVLC 3 gives a track an id and a name ("Track 1") but never its file, and
// a file that fails to load leaves no trace among the tracks: counting them
// cannot tell which track is whose. The engine's input thread, though, logs
// each subtitle file as it starts to load it, creates that file's tracks,
// then logs the reader it settled on or that the file failed, all in that
// order on that one thread. A subtitle track added there in between is the
// file's; every other track is the media's own, and a file that failed has
// no track.
//
// The engine shows the file it was told to select first, and nothing when
// that file gave no track: the next file to give one is then offered in its
// place.
class SubtitleTrackFiles
{
public:
    SubtitleTrackFiles();
    ~SubtitleTrackFiles();

    // Follows the files that `mediaPlayer` loads until detached; `changed`
    // runs on the engine's thread whenever a track was found to be a file's.
    // Takes over `instance`'s log, printing what the engine's own logger
    // would (errors, at the player's verbosity). Detach before either goes.
    void attachVlcMediaPlayer(VLC::Instance &instance, VLC::MediaPlayer &mediaPlayer,
                              std::function<void()> changed);
    void detachVlcMediaPlayer();
    // The log says when no audio output could be made for a stream: the
    // item learns of it here too. `failed` runs on the engine's threads; set
    // before attaching.
    void setAudioOutputFailureHandler(std::function<void()> failed);

    // The file of the current media's subtitle track `id`, as the engine was
    // given it (a file URL); empty for a track of the media's own, or while
    // the track's file is not known yet.
    QString fileOf(int id) const;
    // The track to show because the file to be shown first gave none, once;
    // -1 for none.
    int takeReplacementTrack();

private:
    SubtitleTrackFiles(const SubtitleTrackFiles &) = delete;
    SubtitleTrackFiles &operator=(const SubtitleTrackFiles &) = delete;

    static void handleVlcLog(void *data, int level, const libvlc_log_t *context, const char *format,
                             va_list arguments);
    void handleLoading(const char *file, bool selected);
    void handleLoaded();
    void handleTrackAdded(const libvlc_event_t *event);
    void handleOpening();
    void handlePlaying();
    // Forgets the current input's files; `opening` when a new one begins.
    void forget(bool opening);

    mutable QMutex mutex;
    // Of the current input: track id -> file.
    QHash<int, QString> files;
    // The file the engine's thread `loadingThread` is loading now, whether
    // the engine is to select it, and whether it gave a track yet.
    QString loadingFile;
    Qt::HANDLE loadingThread = nullptr;
    bool loadingSelected = false;
    bool loadingGaveTrack = false;
    // While the input opens, its files load; the first to give a track
    // after a selected one that gave none replaces it.
    bool opening = false;
    bool selectedFileMissing = false;
    int replacementTrack = -1;

    libvlc_instance_t *vlcInstance = nullptr;
    std::unique_ptr<VLC::EventManager> events;
    std::function<void()> changed;
    std::function<void()> audioOutputFailed;
    std::atomic<bool> audioOutputBroken{false};
};

} // namespace Korvo

#endif // KORVO_SUBTITLETRACKFILES_H
