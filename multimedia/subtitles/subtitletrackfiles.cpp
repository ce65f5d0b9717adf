#include "subtitletrackfiles.h"

#include "playlist/medialocation.h"

#include "vlc/eventmanager.h"
#include "vlc/instance.h"
#include "vlc/mediaplayer.h"

#include <QtCore/QMutexLocker>
#include <QtCore/QThread>
#include <QtCore/QtGlobal>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <utility>

namespace Korvo {

namespace {

// What the engine's input thread logs around each file it adds to a media:
// its start, with the kind of tracks ("spu-es" for subtitles) and the file;
// the reader (demux) it settled on, once the file's tracks exist; or that no
// reader would take it.
constexpr char loadingFormat[] = "loading %s slave: %s (forced: %d)";
constexpr char moduleFormat[] = "using %s module \"%s\"";
constexpr char failedFormat[] = "failed to add %s as slave";
// What a decoder logs when no audio output could be made for its stream:
// because none works (the output said its module could not start), or
// because another stream still holds it (a moment, as tracks change).
constexpr char audioOutputFailedFormat[] = "failed to create audio output";
constexpr char moduleBrokenFormat[] = "module not functional";

// The first `count` string arguments of a log message, and the integer
// after them when `integer` is given.
void logArguments(va_list arguments, const char **strings, int count, int *integer = nullptr)
{
    va_list copy;
    va_copy(copy, arguments);
    for (int index = 0; index < count; ++index)
        strings[index] = va_arg(copy, const char *);
    if (integer)
        *integer = va_arg(copy, int);
    va_end(copy);
}

// Prints what the engine's own logger would have printed to the standard
// error output: its errors and notices at the player's verbosity, more when
// VLC_VERBOSE asks for it.
void print(int level, const libvlc_log_t *context, const char *format, va_list arguments)
{
    static const int verbosity = qEnvironmentVariableIsSet("VLC_VERBOSE")
        ? qEnvironmentVariableIntValue("VLC_VERBOSE")
        : 0;
    // The engine's own order: notice 0, error 1, warning 2, debug 3.
    int type = 3;
    const char *name = " debug";
    if (level == LIBVLC_NOTICE) {
        type = 0;
        name = "";
    } else if (level == LIBVLC_ERROR) {
        type = 1;
        name = " error";
    } else if (level == LIBVLC_WARNING) {
        type = 2;
        name = " warning";
    }
    if (verbosity < 0 || type > verbosity + 1)
        return;

    const char *module = nullptr;
    const char *file = nullptr;
    unsigned line = 0;
    const char *objectType = nullptr;
    const char *header = nullptr;
    uintptr_t id = 0;
    libvlc_log_get_context(context, &module, &file, &line);
    libvlc_log_get_object(context, &objectType, &header, &id);
    // Whole: the engine names the addresses it fails to open, with the user
    // name and password they carry, which a message cut short could not hide.
    va_list copy;
    va_copy(copy, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (size < 0)
        return;
    QByteArray message(size, Qt::Uninitialized);
    va_copy(copy, arguments);
    std::vsnprintf(message.data(), size_t(size) + 1, format, copy);
    va_end(copy);
    const QByteArray shown = MediaLocation::redacted(QString::fromUtf8(message)).toUtf8();
    std::fprintf(stderr, "[%016" PRIxPTR "] %s %s%s: %s\n", id, module ? module : "", objectType ? objectType : "",
                 name, shown.constData());
}

} // namespace

SubtitleTrackFiles::SubtitleTrackFiles() = default;

SubtitleTrackFiles::~SubtitleTrackFiles()
{
    detachVlcMediaPlayer();
}

void SubtitleTrackFiles::attachVlcMediaPlayer(VLC::Instance &instance, VLC::MediaPlayer &mediaPlayer,
                                              std::function<void()> changed)
{
    detachVlcMediaPlayer();
    this->changed = std::move(changed);
    events.reset(new VLC::EventManager(libvlc_media_player_event_manager(mediaPlayer.get())));
    events->handle(libvlc_MediaPlayerOpening, [this](const libvlc_event_t *) { handleOpening(); });
    events->handle(libvlc_MediaPlayerPlaying, [this](const libvlc_event_t *) { handlePlaying(); });
    events->handle(libvlc_MediaPlayerESAdded, [this](const libvlc_event_t *event) { handleTrackAdded(event); });
    vlcInstance = instance.get();
    libvlc_log_set(vlcInstance, &SubtitleTrackFiles::handleVlcLog, this);
}

void SubtitleTrackFiles::setAudioOutputFailureHandler(std::function<void()> failed)
{
    audioOutputFailed = std::move(failed);
}

void SubtitleTrackFiles::detachVlcMediaPlayer()
{
    // Both wait for a handler still running.
    if (vlcInstance) {
        libvlc_log_unset(vlcInstance);
        vlcInstance = nullptr;
    }
    events.reset();
    forget(false);
}

QString SubtitleTrackFiles::fileOf(int id) const
{
    QMutexLocker locker(&mutex);
    return files.value(id);
}

int SubtitleTrackFiles::takeReplacementTrack()
{
    QMutexLocker locker(&mutex);
    return std::exchange(replacementTrack, -1);
}

void SubtitleTrackFiles::handleVlcLog(void *data, int level, const libvlc_log_t *context, const char *format,
                                      va_list arguments)
{
    auto *self = static_cast<SubtitleTrackFiles *>(data);
    if (!format)
        return;
    print(level, context, format, arguments);

    if (std::strcmp(format, loadingFormat) == 0) {
        const char *strings[2];
        int selected = 0;
        logArguments(arguments, strings, 2, &selected);
        if (strings[0] && std::strcmp(strings[0], "spu-es") == 0 && strings[1])
            self->handleLoading(strings[1], selected != 0);
        else
            self->handleLoaded();
    } else if (std::strcmp(format, moduleFormat) == 0) {
        const char *capability = nullptr;
        logArguments(arguments, &capability, 1);
        if (capability && std::strcmp(capability, "demux") == 0)
            self->handleLoaded();
    } else if (std::strcmp(format, moduleBrokenFormat) == 0) {
        const char *objectType = nullptr;
        const char *header = nullptr;
        uintptr_t id = 0;
        libvlc_log_get_object(context, &objectType, &header, &id);
        if (objectType && std::strcmp(objectType, "audio output") == 0)
            self->audioOutputBroken.store(true);
    } else if (std::strcmp(format, audioOutputFailedFormat) == 0) {
        if (self->audioOutputBroken.exchange(false) && self->audioOutputFailed)
            self->audioOutputFailed();
    } else if (std::strcmp(format, failedFormat) == 0) {
        self->handleLoaded();
    }
}

void SubtitleTrackFiles::handleLoading(const char *file, bool selected)
{
    handleLoaded();
    QMutexLocker locker(&mutex);
    loadingFile = QString::fromUtf8(file);
    loadingThread = QThread::currentThreadId();
    loadingSelected = selected;
    loadingGaveTrack = false;
}

void SubtitleTrackFiles::handleLoaded()
{
    // Other threads read other media (the engine reads entries' meta-data
    // beside playback): only the loading thread ends its file.
    QMutexLocker locker(&mutex);
    if (loadingFile.isEmpty() || loadingThread != QThread::currentThreadId())
        return;
    if (opening && loadingSelected && !loadingGaveTrack)
        selectedFileMissing = true;
    loadingFile.clear();
    loadingThread = nullptr;
}

void SubtitleTrackFiles::handleTrackAdded(const libvlc_event_t *event)
{
    if (event->u.media_player_es_changed.i_type != libvlc_track_text)
        return;
    {
        QMutexLocker locker(&mutex);
        if (loadingFile.isEmpty() || loadingThread != QThread::currentThreadId())
            return;
        const int id = event->u.media_player_es_changed.i_id;
        files.insert(id, loadingFile);
        loadingGaveTrack = true;
        if (selectedFileMissing && !loadingSelected) {
            selectedFileMissing = false;
            replacementTrack = id;
        }
    }
    if (changed)
        changed();
}

void SubtitleTrackFiles::handleOpening()
{
    // A new input: its track ids start again.
    forget(true);
}

void SubtitleTrackFiles::forget(bool opening)
{
    QMutexLocker locker(&mutex);
    files.clear();
    loadingFile.clear();
    loadingThread = nullptr;
    this->opening = opening;
    selectedFileMissing = false;
    replacementTrack = -1;
}

void SubtitleTrackFiles::handlePlaying()
{
    // The files given with the media are loaded; those added later are
    // selected or not as asked.
    QMutexLocker locker(&mutex);
    opening = false;
    selectedFileMissing = false;
}

} // namespace Korvo
