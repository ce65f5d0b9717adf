// Start-up of the player with a clip named on its command line: the time from
// starting the process to its window being mapped on the display, to the
// clip's first picture in it and to its controls on screen,
// over several runs, beside mpv with its X11 output started the same way on
// the same clip (the baseline: a player that draws its pictures and nothing
// else). The player's first picture is to come no later than mpv's.
// Beside them, for what they tell: the player's start-up with a window that
// holds only the picture item (the same program loading a bare document) and
// the engine alone opening the clip (its first decoded picture, no window).
// All are measured with the engine's plug-in cache present and hidden (a
// private mount puts an empty file over it, so the engine scans every
// plug-in, as on a machine without the cache generator).
//
// The display is watched from this process: the window's map event, then its
// pixels until the clip's colour shows and, for the player, until the tool
// bar's play button does. The pointer is put on the window as it maps, as a
// user reaching for the controls would, so that they stay in view.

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
const int clipWidth = 1280;
const int clipHeight = 720;
const qint64 timeoutMs = 30000;

// The clip is one flat, unmistakable colour (magenta), so its first picture
// is seen in any pixel of the video area.
bool isClipColour(quint32 pixel)
{
    const int red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
    return red > 200 && green < 80 && blue > 200;
}

// The controls' icons are white; neither the clip nor the window is.
bool isIconColour(quint32 pixel)
{
    const int red = (pixel >> 16) & 0xff, green = (pixel >> 8) & 0xff, blue = pixel & 0xff;
    return red > 200 && green > 200 && blue > 200;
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
    double controlsMs = -1;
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

    // The pointer goes to the middle of the window.
    void pointTo(xcb_window_t window)
    {
        xcb_warp_pointer(m_connection, XCB_NONE, window, 0, 0, 0, 0, int16_t(m_width / 2),
                         int16_t(m_height / 2));
        xcb_flush(m_connection);
    }

    bool showsClip(xcb_window_t window)
    {
        // Above the centre: clear of the play button that the chrome may show.
        return isClipColour(pixel(window, m_width / 2, m_height / 3));
    }

    // The tool bar's play button, 64 pixels square, centred 8 pixels above
    // the window's lower edge: over the picture or without it.
    bool showsControls(xcb_window_t window)
    {
        const int size = 64;
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(m_width / 2 - size / 2),
                          int16_t(m_height - 8 - size), size, size, ~0u),
            nullptr);
        bool icon = false;
        if (image) {
            const int length = xcb_get_image_data_length(image);
            const uint8_t *data = xcb_get_image_data(image);
            for (int offset = 0; !icon && offset + 4 <= length; offset += 4) {
                quint32 pixel = 0;
                memcpy(&pixel, data + offset, 4);
                icon = isIconColour(pixel);
            }
        }
        std::free(image);
        return icon;
    }

private:
    quint32 pixel(xcb_window_t window, int x, int y)
    {
        xcb_get_image_reply_t *image = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, int16_t(x), int16_t(y), 1,
                          1, ~0u),
            nullptr);
        quint32 value = 0;
        if (image && xcb_get_image_data_length(image) >= 4)
            memcpy(&value, xcb_get_image_data(image), 4);
        std::free(image);
        return value;
    }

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

// `command` is started with the clip as its last argument; with
// `controls`, the watch goes on until the tool bar shows too.
Sample runWindow(Display &display, const QStringList &command, bool controls, const QString &clip,
                 const QString &cache, bool hideCache, const QString &home)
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
    process.start(QStringLiteral("unshare"), wrapped(command + QStringList{ clip }, cache, hideCache));
    xcb_window_t window = XCB_WINDOW_NONE;
    while (clock.elapsed() < timeoutMs && process.state() != QProcess::NotRunning) {
        if (window == XCB_WINDOW_NONE) {
            window = display.mappedWindow();
            if (window != XCB_WINDOW_NONE) {
                sample.windowMs = double(clock.nsecsElapsed()) / 1e6;
                display.pointTo(window);
            }
        }
        if (window != XCB_WINDOW_NONE && sample.pictureMs < 0 && display.showsClip(window))
            sample.pictureMs = double(clock.nsecsElapsed()) / 1e6;
        if (window != XCB_WINDOW_NONE && controls && sample.controlsMs < 0 && display.showsControls(window))
            sample.controlsMs = double(clock.nsecsElapsed()) / 1e6;
        if (sample.pictureMs >= 0 && (!controls || sample.controlsMs >= 0))
            break;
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

QString ratio(double value, double baseline)
{
    return value < 0 || baseline <= 0 ? QStringLiteral("-") : QString::number(value / baseline, 'f', 2);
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
        QStringLiteral("startup-magenta-%1p.mp4").arg(clipHeight),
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

    const QStringList player{ QStringLiteral(ORVELLA_PLAYER_PATH) };
    const QStringList bareWindow{ QStringLiteral(ORVELLA_STARTUP_WINDOW_PATH) };
    const QStringList mpv{ QStringLiteral("mpv"), QStringLiteral("--no-config"), QStringLiteral("--vo=x11") };
    QTemporaryDir home;
    struct Column
    {
        const char *name;
        bool hideCache;
        std::vector<double> window, picture, controls, bareWindow, barePicture, mpvWindow, mpvPicture, engine;
    };
    std::vector<Column> columns;
    if (cacheExists)
        columns.push_back({ "cache present", false, {}, {}, {}, {}, {}, {}, {}, {} });
    if (mayHide || !cacheExists)
        columns.push_back({ "cache absent", cacheExists, {}, {}, {}, {}, {}, {}, {}, {} });

    // The columns take turns, so that a change in the machine's load falls
    // on all of them alike.
    for (int run = 0; run < runs; ++run) {
        for (Column &column : columns) {
            const Sample own = runWindow(display, player, true, clip, cache, column.hideCache, home.path());
            const Sample other = runWindow(display, mpv, false, clip, cache, column.hideCache, home.path());
            const Sample bare = runWindow(display, bareWindow, false, clip, cache, column.hideCache, home.path());
            const Sample engine = runEngineAlone(clip, cache, column.hideCache);
            column.window.push_back(own.windowMs);
            column.picture.push_back(own.pictureMs);
            column.controls.push_back(own.controlsMs);
            column.mpvWindow.push_back(other.windowMs);
            column.mpvPicture.push_back(other.pictureMs);
            column.bareWindow.push_back(bare.windowMs);
            column.barePicture.push_back(bare.pictureMs);
            column.engine.push_back(engine.pictureMs);
            out << column.name << ", run " << run + 1 << ": player window " << ms(own.windowMs)
                << ", first picture " << ms(own.pictureMs) << ", controls " << ms(own.controlsMs)
                << "; mpv window " << ms(other.windowMs) << ", first picture " << ms(other.pictureMs)
                << " (player/mpv " << ratio(own.pictureMs, other.pictureMs) << ")"
                << "; without its controls " << ms(bare.windowMs) << ", " << ms(bare.pictureMs)
                << "; engine alone first picture " << ms(engine.pictureMs) << "\n";
            out.flush();
        }
    }

    out << "medians:\n";
    for (const Column &column : columns) {
        out << "  " << column.name << ": player window " << ms(median(column.window))
            << ", first picture " << ms(median(column.picture)) << ", controls on screen "
            << ms(median(column.controls)) << "; mpv window " << ms(median(column.mpvWindow))
            << ", first picture " << ms(median(column.mpvPicture))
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
    const Column &front = columns.front();
    const double picture = median(front.picture), mpvPicture = median(front.mpvPicture);
    if (picture < 0 || mpvPicture < 0) {
        out << "a side did not report\n";
        return 1;
    }
    // The target: the first picture no later than mpv's, the controls
    // answering within 300 ms of the start.
    out << "ratio player/mpv, first picture (" << front.name << "): " << ratio(picture, mpvPicture)
        << "x (target: at most 1.00)\n";
    out << "player controls on screen (" << front.name << "): " << ms(median(front.controls))
        << " (target: within 300 ms)\n";
    const double engine = median(front.engine);
    if (engine > 0) {
        out << "ratio player/engine alone, first picture (" << front.name
            << "): " << ratio(picture, engine) << "x\n";
        out << "ratio player without its controls/engine alone, first picture (" << front.name
            << "): " << ratio(median(front.barePicture), engine) << "x\n";
    }
    return 0;
}
