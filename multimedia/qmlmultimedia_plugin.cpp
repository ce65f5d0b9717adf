#include "qmlmultimedia_plugin.h"

#include "chapters/chaptercontrol.h"
#include "chapters/chaptermodel.h"
#include "history/lastplaylist.h"
#include "history/mediahistory.h"
#include "mediaplayer.h"
#include "playback/loopcontrol.h"
#include "playback/playbackcontrol.h"
#include "playlist/folderreader.h"
#include "playlist/playbackorder.h"
#include "playlist/playlistmodel.h"
#include "preview/seekpreview.h"
#include "tracks/trackmodel.h"
#include "video/videocontrol.h"
#include "vlc/instance.h"

#include <QtCore/QDebug>
#include <QtQml/QQmlEngine>

#include <atomic>
#include <exception>
#include <memory>


namespace Korvo {
namespace Multimedia {

namespace {

// Starts one engine instance, so that an engine that cannot start (plug-ins
// missing or unusable) is found before any QML runs: Qt's QML engine is not
// exception safe. The instance is kept to the end of the process: it keeps
// the engine's plug-ins loaded, so the item's own start does not load them a
// second time. Empty when the engine starts.
QString engineStartFailure()
{
    static const char *const arguments[] = {"--ignore-config", "--no-media-library", "--no-stats",
                                            "-I", "dummy", "--verbose=0"};
    static std::unique_ptr<VLC::Instance> instance;
    try {
        instance.reset(new VLC::Instance(int(sizeof(arguments) / sizeof(arguments[0])), arguments));
    } catch (const std::exception &error) {
        QString reason = QString::fromLocal8Bit(error.what());
        const QString pluginPath = qEnvironmentVariable("VLC_PLUGIN_PATH");
        if (!pluginPath.isEmpty())
            reason += QStringLiteral(" (VLC_PLUGIN_PATH is \"%1\")").arg(pluginPath);
        return reason;
    }
    return QString();
}

std::atomic<bool> engineStuck{false};

} // namespace

bool engineReleased()
{
    return !engineStuck.load();
}

void markEngineStuck()
{
    engineStuck.store(true);
}

void initialize()
{
    // It needs no engine.
    qmlRegisterType<MediaHistory>("Korvo.Multimedia", 1, 0, "MediaHistory");
    qmlRegisterType<LastPlaylist>("Korvo.Multimedia", 1, 0, "LastPlaylist");
    qmlRegisterType<FolderReader>("Korvo.Multimedia", 1, 0, "FolderReader");

    const QString failure = engineStartFailure();
    if (!failure.isEmpty()) {
        const QString reason = QStringLiteral("The media engine could not start: %1").arg(failure);
        qDebug().noquote() << reason;
        qmlRegisterTypeNotAvailable("Korvo.Multimedia", 1, 0, "MediaPlayer", reason);
        qmlRegisterTypeNotAvailable("Korvo.Multimedia", 1, 0, "SeekPreview", reason);
        return;
    }

    qmlRegisterType<MediaPlayer>("Korvo.Multimedia", 1, 0, "MediaPlayer");
    qmlRegisterUncreatableType<PlaylistModel>("Korvo.Multimedia", 1, 0, "PlaylistModel",
                                              QStringLiteral("The playlist belongs to its MediaPlayer"));
    qmlRegisterUncreatableType<PlaybackOrder>("Korvo.Multimedia", 1, 0, "PlaybackOrder",
                                              QStringLiteral("The playback order belongs to its MediaPlayer"));
    qmlRegisterType<SeekPreview>("Korvo.Multimedia", 1, 0, "SeekPreview");
    qRegisterMetaType<MediaPlayer::MediaPlaybackMode>("MediaPlayer::MediaPlaybackMode");
    const QString owned = QStringLiteral("Made by the MediaPlayer item");
    qmlRegisterUncreatableType<ChapterControl>("Korvo.Multimedia", 1, 0, "ChapterControl", owned);
    qmlRegisterUncreatableType<ChapterModel>("Korvo.Multimedia", 1, 0, "ChapterModel", owned);
    qmlRegisterUncreatableType<PlaybackControl>("Korvo.Multimedia", 1, 0, "PlaybackControl", owned);
    qmlRegisterUncreatableType<LoopControl>("Korvo.Multimedia", 1, 0, "LoopControl", owned);
    // The item's parts, named in QML for their enumerations and types.
    qmlRegisterUncreatableType<VideoControl>("Korvo.Multimedia", 1, 0, "VideoControl",
                                             QStringLiteral("VideoControl is the media player's video"));
    qmlRegisterUncreatableType<TrackModel>("Korvo.Multimedia", 1, 0, "TrackModel",
                                           QStringLiteral("TrackModel is the media player's audioTracks or subtitleTracks"));
}

} // namespace Multimedia
} // namespace Korvo
