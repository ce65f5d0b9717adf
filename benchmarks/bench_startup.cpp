// Start-up of the player with a clip named on its command line: the time from
// starting the process to its window being mapped on the display and to the
// clip's first picture in it, over several runs, beside the engine alone
// opening the same clip (its first decoded picture, no window: the baseline).
// The player's start-up with a window that holds only the picture item (the
// same program loading a bare document) shows what the controls add.
// All are measured with the engine's plug-in cache present and hidden (a
// private mount puts an empty file over it, so the engine scans every
// plug-in, as on a machine without the cache generator).
//
// The display is watched from this process: the window's map event, then its
// centre pixel until it turns the clip's colour.

#include "baselineengine.h"
#include "testmedia.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtCore/QThread>

#include <vlc/vlc.h>
#include <xcb/xcb.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

const int runs = 5;
const int clipWidth = 640;
const int clipHeight = 360;
const qint64 timeoutMs = 30000;

// The clip is one flat, unmistakable colour (magenta), so its first picture
// is seen in any pixel of the video area.
bool isClipColour(quint32 pixel)
{
    const int red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
    return red > 200 && green < 80 && blue > 200;
}

// The engine alone: the player's engine arguments, its memory video output
// in BGRA, and one line on standard output at the first picture.
int runEngine(const char *clip)
{
    libvlc_instance_t *instance = newBaselineEngine();
    if (!instance)
        return 2;
    libvlc_media_player_t *player = libvlc_media_player_new(instance);
    libvlc_media_t *media = libvlc_media_new_path(instance, clip);
    libvlc_media_player_set_media(player, media);
    libvlc_audio_set_mute(player, 1);

    static std::vector<unsigned char> buffer(size_t(clipWidth) * clipHeight * 4);
    libvlc_video_set_format(player, "RV32", clipWidth, clipHeight, clipWidth * 4);
    libvlc_video_set_callbacks(
        player,
        [](void *, void **planes) -> void * {
            *planes = buffer.data();
            return nullptr;
        },
        nullptr,
        [](void *, void *) {
            static bool told = false;
            if (!told) {
                told = true;
                const char line[] = "picture\n";
                (void)!write(STDOUT_FILENO, line, sizeof line - 1);
            }
        },
        nullptr);
    libvlc_media_player_play(player);
    // The parent ends the process once it has read the line.
    QThread::sleep(unsigned(timeoutMs / 1000));
    return 0;
}

struct Sample
{
    double windowMs = -1;
    double pictureMs = -1;
};

class Display
{
public:
    Display()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~Display() { xcb_disconnect(m_connection); }

    bool isOpen() const { return !xcb_connection_has_error(m_connection); }

    void drainEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            std::free(event);
    }

    // A top-level window of the player's size that has just been mapped.
    xcb_window_t mappedWindow()
    {
        xcb_window_t found = XCB_WINDOW_NONE;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto *map = reinterpret_cast<xcb_map_notify_event_t *>(event);
                xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(
                    m_connection, xcb_get_geometry(m_connection, map->window), nullptr);
                if (geometry && geometry->width >= 700 && geometry->height >= 450) {
                    found = map->window;
                    m_width = geometry->width;
                    m_height = geometry->height;
                }
                std::free(geometry);
            }
            std::free(event);
        }
        return found;
    }

    bool showsClip(xcb_window_t window)
    {
        // Above the centre: clear of the play button that the chrome may show.
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(m_width / 2),
                          int16_t(m_height / 3), 1, 1, ~0u),
            nullptr);
        bool clip = false;
        if (image && xcb_get_image_data_length(image) >= 4) {
            quint32 pixel = 0;
            memcpy(&pixel, xcb_get_image_data(image), 4);
            clip = isClipColour(pixel);
        }
        std::free(image);
        return clip;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_WINDOW_NONE;
    int m_width = 0;
    int m_height = 0;
};

// The command, run in a private mount namespace in which the cache is
// either left alone or hidden; both ways pay for the same wrapper.
QStringList wrapped(const QStringList &command, const QString &cache, bool hideCache)
{
    const QString script = hideCache ? QStringLiteral("mount --bind /dev/null \"$0\" && exec \"$@\"")
                                     : QStringLiteral("exec \"$@\"");
    return QStringList{ QStringLiteral("--mount"), QStringLiteral("--propagation"),
                        QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"),
                        script, cache }
           + command;
}

Sample runWindow(Display &display, const QString &program, const QString &clip, const QString &cache,
                 bool hideCache, const QString &home)
{
    Sample sample;
    display.drainEvents();
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    process.setProcessEnvironment(environment);
    // The engine's diagnostics are of no interest here.
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());

    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("unshare"), wrapped({ program, clip }, cache, hideCache));
    xcb_window_t window = XCB_WINDOW_NONE;
    while (clock.elapsed() < timeoutMs && process.state() != QProcess::NotRunning) {
        if (window == XCB_WINDOW_NONE) {
            window = display.mappedWindow();
            if (window != XCB_WINDOW_NONE)
                sample.windowMs = double(clock.nsecsElapsed()) / 1e6;
        }
        if (window != XCB_WINDOW_NONE && display.showsClip(window)) {
            sample.pictureMs = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        QThread::usleep(2000);
    }
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
    return sample;
}

Sample runEngineAlone(const QString &clip, const QString &cache, bool hideCache)
{
    Sample sample;
    QProcess process;
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral("unshare"),
                  wrapped({ QCoreApplication::applicationFilePath(), QStringLiteral("engine"), clip },
                          cache, hideCache));
    while (clock.elapsed() < timeoutMs && process.waitForReadyRead(int(timeoutMs - clock.elapsed()))) {
        if (process.readAllStandardOutput().contains("picture")) {
            sample.pictureMs = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    process.kill();
    process.waitForFinished(5000);
    return sample;
}

double median(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }),
                 values.end());
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString ms(double value)
{
    return value < 0 ? QStringLiteral("-") : QString::number(value, 'f', 0) + QStringLiteral(" ms");
}

// The cache lies among the plug-ins, beside the engine library.
QString pluginCachePath()
{
    Dl_info info = {};
    if (!dladdr(reinterpret_cast<void *>(&libvlc_new), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).canonicalPath()
           + QStringLiteral("/vlc/plugins/plugins.dat");
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "engine") == 0)
        return runEngine(argv[2]);

    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const QString clip = TestMedia::ensure(
        QStringLiteral("startup-magenta.mp4"),
        { QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
          QStringLiteral("color=c=0xff00ff:size=%1x%2:rate=25").arg(clipWidth).arg(clipHeight),
          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
          QStringLiteral("sine=frequency=440:sample_rate=48000"), QStringLiteral("-t"),
          QStringLiteral("10"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
          QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
          QStringLiteral("aac") });
    if (clip.isEmpty()) {
        out << "could not make the clip\n";
        return 1;
    }
    Display display;
    if (!display.isOpen()) {
        out << "no display\n";
        return 1;
    }

    const QString cache = pluginCachePath();
    const bool cacheExists = QFileInfo(cache).size() > 0;
    const bool mayHide = QProcess::execute(QStringLiteral("unshare"),
                                           { QStringLiteral("--mount"), QStringLiteral("true") }) == 0;
    out << "clip: " << clipWidth << "x" << clipHeight << " H.264/AAC; " << runs
        << " runs of each; plug-in cache " << cache << (cacheExists ? "" : " (absent on this machine)")
        << "\n";
    if (!mayHide)
        out << "may not make a mount namespace: the cache cannot be hidden; runs without the wrapper\n";
    out.flush();

    QTemporaryDir home;
    struct Column
    {
        const char *name;
        bool hideCache;
        std::vector<double> window, picture, bareWindow, barePicture, engine;
    };
    std::vector<Column> columns;
    if (cacheExists)
        columns.push_back({ "cache present", false, {}, {}, {}, {}, {} });
    if (mayHide || !cacheExists)
        columns.push_back({ "cache absent", cacheExists, {}, {}, {}, {}, {} });

    // The columns take turns, so that a change in the machine's load falls
    // on all of them alike.
    for (int run = 0; run < runs; ++run) {
        for (Column &column : columns) {
            const Sample player = runWindow(display, QStringLiteral(ORVELLA_PLAYER_PATH), clip,
                                            cache, column.hideCache, home.path());
            const Sample bare = runWindow(display, QStringLiteral(ORVELLA_STARTUP_WINDOW_PATH), clip,
                                          cache, column.hideCache, home.path());
            const Sample engine = runEngineAlone(clip, cache, column.hideCache);
            column.window.push_back(player.windowMs);
            column.picture.push_back(player.pictureMs);
            column.bareWindow.push_back(bare.windowMs);
            column.barePicture.push_back(bare.pictureMs);
            column.engine.push_back(engine.pictureMs);
            out << column.name << ", run " << run + 1 << ": player window " << ms(player.windowMs)
                << ", first picture " << ms(player.pictureMs) << "; without its controls "
                << ms(bare.windowMs) << ", " << ms(bare.pictureMs) << "; engine alone first picture "
                << ms(engine.pictureMs) << "\n";
            out.flush();
        }
    }

    out << "medians:\n";
    for (const Column &column : columns) {
        out << "  " << column.name << ": player window " << ms(median(column.window))
            << ", player first picture " << ms(median(column.picture))
            << "; without its controls: window " << ms(median(column.bareWindow))
            << ", first picture " << ms(median(column.barePicture))
            << "; engine alone first picture " << ms(median(column.engine)) << "\n";
    }
    if (columns.size() == 2) {
        const double present = median(columns[0].picture), absent = median(columns[1].picture);
        if (present > 0 && absent > 0)
            out << "player first picture without / with the cache: "
                << QString::number(absent / present, 'f', 2) << "x\n";
    }
    const double picture = median(columns.front().picture), engine = median(columns.front().engine);
    if (picture < 0 || engine < 0) {
        out << "a side did not report\n";
        return 1;
    }
    out << "ratio player/engine alone, first picture (" << columns.front().name
        << "): " << QString::number(picture / engine, 'f', 2) << "x\n";
    const double barePicture = median(columns.front().barePicture);
    if (barePicture > 0)
        out << "ratio player without its controls/engine alone, first picture ("
            << columns.front().name << "): " << QString::number(barePicture / engine, 'f', 2) << "x\n";
    return 0;
}
