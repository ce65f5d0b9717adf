// The picture path under load: a 1920x1080 60 fps and a 3840x2160 30 fps clip
// in the 1024x640 window, and the 1080p clip in full screen at 1920x1080, on
// the OpenGL and on the software scene graph. Beside each clip, measured in
// the same run, two baselines: the engine decoding alone (no video output of
// its own), and the engine delivering planar YUV (I420) into memory through
// callbacks that do nothing, the floor of any path through those callbacks.
// Each side runs in a child process of its own, so that CPU and peak memory
// are its own.
//
// Prints, per case: pictures presented against the clip's pictures, CPU as a
// ratio to each baseline, and peak memory as a ratio to decoding alone.
// Then the real player in its whole window, chrome hidden, on the OpenGL
// scene graph asked for by name and on the one it chooses itself: CPU over
// steady playback, against the same baselines (averaged over the whole clip,
// its opening included), and peak memory. Last, the cost of deinterlacing a
// 1080i clip, against the same motion progressive.

#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "video/mediaplayerrenderer_p.h"
#include "video/videocontrol.h"
#include "baselineengine.h"
#include "testmedia.h"
#include "windowdamage.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtCore/QThread>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickWindow>

#include <vlc/vlc.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace {

const int clipSeconds = 6;

struct Clip
{
    QString name;
    QSize size;
    int rate;
};

const Clip clips[] = {
    {QStringLiteral("1080p60"), QSize(1920, 1080), 60},
    {QStringLiteral("2160p30"), QSize(3840, 2160), 30},
};

QString clipPath(const Clip &clip)
{
    return TestMedia::ensure(
        QStringLiteral("bench-%1-%2s.mp4").arg(clip.name).arg(clipSeconds),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=%1x%2:rate=%3:duration=%4")
             .arg(clip.size.width())
             .arg(clip.size.height())
             .arg(clip.rate)
             .arg(clipSeconds),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast")});
}

double cpuSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double peakResidentMiB()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void report(double cpu, double pictures)
{
    QTextStream(stdout) << "result: cpu " << QString::number(cpu / clipSeconds, 'f', 3) << " pictures "
                        << QString::number(pictures, 'f', 0) << " peak " << QString::number(peakResidentMiB(), 'f', 1)
                        << "\n";
}

// The player's item in a window, as the player shows it.
int runPlayer(int argc, char *argv[], const QString &clip, bool fullScreen,
              Korvo::VideoControl::Deinterlacing deinterlacing = Korvo::VideoControl::DeinterlacingAutomatic)
{
    QGuiApplication application(argc, argv);
    QQuickWindow window;
    auto *player = new Korvo::MediaPlayer(window.contentItem());
    player->setFillColor(Qt::black);
    QObject::connect(&window, &QQuickWindow::widthChanged, player, [&] { player->setWidth(window.width()); });
    QObject::connect(&window, &QQuickWindow::heightChanged, player, [&] { player->setHeight(window.height()); });
    if (fullScreen) {
        // No window manager under the test X server: the window takes the
        // screen's geometry itself.
        window.setGeometry(window.screen()->geometry());
        window.showFullScreen();
    } else {
        window.resize(1024, 640);
        window.show();
    }
    player->setSize(window.size());
    player->setMuted(true);
    player->setPlaybackMode(Korvo::MediaPlayer::Sequential);
    player->video()->setDeinterlacing(deinterlacing);

    // Once the window is up: its first frame is not the player's cost.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    player->play(clip);
    bool started = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (player->isPlaying())
            started = true;
        else if (started || wall.elapsed() > clipSeconds * 4000)
            QCoreApplication::quit();
    });
    poll.start(50);
    application.exec();
    const double cpu = cpuSeconds() - cpuBefore;

    const Korvo::VideoFramePool::Statistics statistics =
        Korvo::MediaPlayerPrivate::get(player)->pictureRenderer()->statistics();
    QTextStream(stdout) << "player: window " << window.width() << "x" << window.height() << " on "
                        << (window.rendererInterface()->graphicsApi() == QSGRendererInterface::Software
                                ? "software"
                                : "OpenGL")
                        << "; displayed " << statistics.picturesDisplayed << ", taken " << statistics.picturesTaken
                        << ", shown " << statistics.picturesShown << ", replaced " << statistics.picturesReplaced
                        << ", dropped " << statistics.picturesDropped << ", buffers allocated "
                        << statistics.buffersAllocated << " (at most " << statistics.maximumBuffersAlive
                        << " at once), wall " << wall.elapsed() / 1000.0 << " s\n";
    report(cpu, double(statistics.picturesShown));
    delete player;
    return 0;
}

// The engine alone: decoding with no video output, or delivering I420 at
// the source's visible size into one buffer that nobody reads.
struct Sink
{
    QByteArray buffer;
    unsigned width = 0;
    unsigned height = 0;
    unsigned pitches[3] = {};
    unsigned lines[3] = {};
    std::atomic<int> displayed{0};
};

int runBaseline(const QString &clip, bool planar)
{
    libvlc_instance_t *instance = newBaselineEngine();
    if (!instance)
        return 2;
    libvlc_media_player_t *player = libvlc_media_player_new(instance);
    libvlc_media_t *media = libvlc_media_new_path(instance, clip.toUtf8().constData());
    // The player's video callbacks switch hardware decoding off; so does the
    // baseline, so both decode the same way.
    libvlc_media_add_option(media, ":avcodec-hw=none");
    libvlc_media_parse_with_options(media, libvlc_media_parse_local, 5000);
    while (libvlc_media_get_parsed_status(media) == 0)
        QThread::msleep(10);
    libvlc_media_player_set_media(player, media);
    libvlc_audio_set_mute(player, 1);

    Sink sink;
    if (planar) {
        libvlc_media_track_t **tracks = nullptr;
        const unsigned count = libvlc_media_tracks_get(media, &tracks);
        for (unsigned index = 0; index < count; ++index) {
            if (tracks[index]->i_type == libvlc_track_video) {
                const unsigned width = sink.width = tracks[index]->video->i_width;
                const unsigned height = sink.height = tracks[index]->video->i_height;
                sink.pitches[0] = (width + 31) / 32 * 32;
                sink.pitches[1] = sink.pitches[2] = ((width + 1) / 2 + 31) / 32 * 32;
                sink.lines[0] = height;
                sink.lines[1] = sink.lines[2] = (height + 1) / 2;
            }
        }
        libvlc_media_tracks_release(tracks, count);
        sink.buffer.resize(int(sink.pitches[0] * sink.lines[0] + 2 * sink.pitches[1] * sink.lines[1] + 64));
        libvlc_video_set_callbacks(
            player,
            [](void *opaque, void **planes) -> void * {
                auto *sink = static_cast<Sink *>(opaque);
                uchar *data = reinterpret_cast<uchar *>(sink->buffer.data());
                planes[0] = data;
                planes[1] = data + sink->pitches[0] * sink->lines[0];
                planes[2] = static_cast<uchar *>(planes[1]) + sink->pitches[1] * sink->lines[1];
                return nullptr;
            },
            nullptr,
            [](void *opaque, void *) { ++static_cast<Sink *>(opaque)->displayed; }, &sink);
        libvlc_video_set_format_callbacks(
            player,
            [](void **opaque, char *chroma, unsigned *width, unsigned *height, unsigned *pitches,
               unsigned *lines) -> unsigned {
                auto *sink = static_cast<Sink *>(*opaque);
                std::memcpy(chroma, "I420", 4);
                if (sink->width == 0)
                    return 0;
                *width = sink->width;
                *height = sink->height;
                std::memcpy(pitches, sink->pitches, sizeof(sink->pitches));
                std::memcpy(lines, sink->lines, sizeof(sink->lines));
                return 1;
            },
            nullptr);
    }

    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    libvlc_media_player_play(player);
    while (wall.elapsed() < clipSeconds * 4000) {
        const libvlc_state_t state = libvlc_media_player_get_state(player);
        if (state == libvlc_Ended || state == libvlc_Error)
            break;
        QThread::msleep(20);
    }
    const double cpu = cpuSeconds() - cpuBefore;
    libvlc_media_player_stop(player);
    libvlc_media_release(media);
    libvlc_media_player_release(player);
    libvlc_release(instance);

    QTextStream(stdout) << "baseline: " << (planar ? "I420 into callbacks that do nothing" : "decoding alone")
                        << ", wall " << wall.elapsed() / 1000.0 << " s\n";
    report(cpu, planar ? double(sink.displayed) : 0);
    return 0;
}

struct Result
{
    double cpu = 0;
    double pictures = 0;
    double peak = 0;
};

// Runs one side in a child process and returns what it reported.
Result runSide(const QStringList &arguments, bool software)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (software)
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    else
        environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    child.waitForFinished(clipSeconds * 10000);
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    Result result;
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^result: cpu ([0-9.]+) pictures ([0-9.]+) peak ([0-9.]+)$")).match(line);
        if (match.hasMatch()) {
            result.cpu = match.captured(1).toDouble();
            result.pictures = match.captured(2).toDouble();
            result.peak = match.captured(3).toDouble();
        } else {
            QTextStream(stdout) << "  " << line << "\n";
        }
    }
    return result;
}

// The real player in its window, the clip named on its command line, with a
// home of its own. The pointer rests outside the window, so the chrome is
// hidden while the clip plays. Its CPU is read from outside over the steady
// middle of the clip: from 1.5 s after the start to 1 s before the end;
// over the same span, the pictures it presents (per second), from the X
// server's damage events on its window. With `backend` empty the player
// chooses its scene graph itself (software on a display without direct
// rendering); otherwise it is asked for that one.
Result runRealPlayer(const QString &clip, const QString &backend)
{
    Result result;
    QTemporaryDir home;
    if (!home.isValid() || !QDir(home.path()).mkdir(QStringLiteral("run"))
        || !QFile::setPermissions(home.filePath(QStringLiteral("run")),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        return result;
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QStringLiteral("4000"), QStringLiteral("4000")});

    WindowDamage damage;
    QProcess player;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("run")));
    if (backend.isEmpty())
        environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
    else
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), backend);
    player.setProcessEnvironment(environment);
    player.setStandardOutputFile(QProcess::nullDevice());
    player.setStandardErrorFile(QProcess::nullDevice());
    player.start(QStringLiteral(ORVELLA_PLAYER_PATH), {clip});
    if (!player.waitForStarted())
        return result;

    const QString stat = QStringLiteral("/proc/%1/stat").arg(player.processId());
    const auto ticks = [&stat]() -> double {
        QFile file(stat);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        // The fields after the command's closing parenthesis: utime and
        // stime are the 12th and 13th of them.
        const QByteArray line = file.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        return fields.size() > 12 ? fields.at(11).toDouble() + fields.at(12).toDouble() : -1;
    };
    const auto watchFor = [&damage](qint64 milliseconds) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            damage.poll();
            QThread::msleep(2);
        }
    };
    watchFor(1500);
    const double ticksBefore = ticks();
    damage.start();
    QElapsedTimer wall;
    wall.start();
    watchFor(clipSeconds * 1000 - 2500);
    const double ticksAfter = ticks();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    if (damage.hasWindow())
        result.pictures = damage.pictures() / seconds;

    QFile status(QStringLiteral("/proc/%1/status").arg(player.processId()));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                result.peak = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    player.terminate();
    if (!player.waitForFinished(10000))
        player.kill();
    if (ticksBefore >= 0 && ticksAfter > ticksBefore)
        result.cpu = (ticksAfter - ticksBefore) / double(sysconf(_SC_CLK_TCK)) / seconds;
    return result;
}

QString ratio(double value, double baseline)
{
    return baseline > 0 ? QString::number(value / baseline, 'f', 2) + QLatin1Char('x') : QStringLiteral("?");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && qstrcmp(argv[1], "player") == 0)
        return runPlayer(argc, argv, QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "fullscreen") == 0);
    if (argc == 4 && qstrcmp(argv[1], "deinterlace") == 0)
        return runPlayer(argc, argv, QString::fromLocal8Bit(argv[2]), false,
                         qstrcmp(argv[3], "off") == 0 ? Korvo::VideoControl::DeinterlacingOff
                                                      : Korvo::VideoControl::DeinterlacingAutomatic);
    if (argc == 4 && qstrcmp(argv[1], "baseline") == 0)
        return runBaseline(QString::fromLocal8Bit(argv[2]), qstrcmp(argv[3], "planar") == 0);

    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    bool failed = false;
    for (const Clip &clip : clips) {
        const QString path = clipPath(clip);
        if (path.isEmpty()) {
            out << "could not make the " << clip.name << " clip\n";
            return 1;
        }
        const double total = double(clip.rate) * clipSeconds;
        out << "clip " << clip.name << ": " << clip.size.width() << "x" << clip.size.height() << ", " << clip.rate
            << " fps, " << clipSeconds << " s\n";
        out.flush();
        const Result decoding = runSide({QStringLiteral("baseline"), path, QStringLiteral("decode")}, false);
        const Result floor = runSide({QStringLiteral("baseline"), path, QStringLiteral("planar")}, false);
        out << "  decoding alone: CPU " << QString::number(decoding.cpu, 'f', 3) << " cores, peak "
            << QString::number(decoding.peak, 'f', 1) << " MiB\n";
        out << "  I420 floor: CPU " << QString::number(floor.cpu, 'f', 3) << " cores ("
            << ratio(floor.cpu, decoding.cpu) << " decoding), pictures " << floor.pictures << " of " << total
            << ", peak " << QString::number(floor.peak, 'f', 1) << " MiB\n";
        out.flush();

        QStringList layouts{QStringLiteral("window")};
        if (clip.rate == 60)
            layouts << QStringLiteral("fullscreen");
        for (const QString &layout : layouts) {
            for (const bool software : {false, true}) {
                const Result player = runSide({QStringLiteral("player"), path, layout}, software);
                if (player.cpu <= 0 || decoding.cpu <= 0 || floor.cpu <= 0)
                    failed = true;
                out << "  player, " << (layout == QLatin1String("window") ? "1024x640 window" : "full screen")
                    << ", " << (software ? "software" : "OpenGL") << " scene graph: presented "
                    << player.pictures << " of " << total << " ("
                    << QString::number(100.0 * player.pictures / total, 'f', 1) << " %), CPU "
                    << QString::number(player.cpu, 'f', 3) << " cores = " << ratio(player.cpu, floor.cpu)
                    << " the I420 floor, " << ratio(player.cpu, decoding.cpu) << " decoding alone; peak "
                    << QString::number(player.peak, 'f', 1) << " MiB = " << ratio(player.peak, decoding.peak)
                    << " decoding alone\n";
                out.flush();
            }
        }
        for (const QString &backend : {QStringLiteral("opengl"), QString()}) {
            const Result player = runRealPlayer(path, backend);
            if (player.cpu <= 0 || player.pictures <= 0)
                failed = true;
            out << "  real player, its 1024x640 window, "
                << (backend.isEmpty() ? "the scene graph it chooses" : "OpenGL scene graph asked for")
                << ", chrome hidden, steady playback: presented "
                << QString::number(player.pictures, 'f', 1) << " pictures/s of " << clip.rate << " ("
                << QString::number(100.0 * player.pictures / clip.rate, 'f', 1) << " %), CPU "
                << QString::number(player.cpu, 'f', 3)
                << " cores = " << ratio(player.cpu, floor.cpu) << " the I420 floor, "
                << ratio(player.cpu, decoding.cpu) << " decoding alone; peak "
                << QString::number(player.peak, 'f', 1) << " MiB = " << ratio(player.peak, decoding.peak)
                << " decoding alone\n";
            out.flush();
        }
    }

    // Deinterlacing: a 1080i clip (two fields a frame, top field first, 25
    // frames a second) as the player shows it by default, deinterlaced into
    // 50 pictures a second; beside it, in the same run, the same clip with
    // deinterlacing off and the same motion coded progressive at 25 frames
    // a second, the baseline.
    const QString interlaced = TestMedia::sweepClip(QSize(1920, 1080), clipSeconds, true);
    const QString progressive = TestMedia::sweepClip(QSize(1920, 1080), clipSeconds, false);
    if (interlaced.isEmpty() || progressive.isEmpty()) {
        out << "could not make the 1080i clips\n";
        return 1;
    }
    out << "clip 1080i25: 1920x1080, 25 frames (50 fields) a second, top field first, " << clipSeconds << " s\n";
    out.flush();
    const Result baseline = runSide({QStringLiteral("deinterlace"), progressive, QStringLiteral("automatic")}, false);
    const Result woven = runSide({QStringLiteral("deinterlace"), interlaced, QStringLiteral("off")}, false);
    const Result deinterlaced = runSide({QStringLiteral("deinterlace"), interlaced, QStringLiteral("automatic")}, false);
    if (baseline.cpu <= 0 || woven.cpu <= 0 || deinterlaced.cpu <= 0)
        failed = true;
    const double total = 25.0 * clipSeconds;
    out << "  progressive 1080p25, automatic (left alone): CPU " << QString::number(baseline.cpu, 'f', 3)
        << " cores, presented " << baseline.pictures << " of " << total << "\n";
    out << "  interlaced, deinterlacing off: CPU " << QString::number(woven.cpu, 'f', 3) << " cores = "
        << ratio(woven.cpu, baseline.cpu) << " progressive, presented " << woven.pictures << " of " << total << "\n";
    out << "  interlaced, automatic (yadif2x): CPU " << QString::number(deinterlaced.cpu, 'f', 3) << " cores = "
        << ratio(deinterlaced.cpu, baseline.cpu) << " progressive, " << ratio(deinterlaced.cpu, woven.cpu)
        << " deinterlacing off; presented " << deinterlaced.pictures << " of " << 2 * total << " fields; peak "
        << QString::number(deinterlaced.peak, 'f', 1) << " MiB = " << ratio(deinterlaced.peak, baseline.peak)
        << " progressive\n";
    out.flush();

    if (failed) {
        out << "a side did not report\n";
        return 1;
    }
    return 0;
}
