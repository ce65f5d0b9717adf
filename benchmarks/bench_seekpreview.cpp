// How fast the seek bar's preview follows the pointer and shows its first
// picture, and what it costs the main playback. The preview's time from a wanted position to its picture is
// set beside the engine's own paused seek at full size (a bare player, the
// same clip, the same positions); the main player's shown pictures per second
// while the preview sweeps beside those without it.

#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "video/mediaplayerrenderer_p.h"
#include "preview/seekpreview.h"
#include "baselineengine.h"
#include "testmedia.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTextStream>
#include <QtGui/QGuiApplication>
#include <QtTest/QTest>

#include <vlc/vlc.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace {

// Both the seek list and the sweep wrap at clipSeconds * 1000 - 1000, here 19000 ms, so no wanted
// position falls in the clip's last second.
const int clipSeconds = 20;
const int clipRate = 25;

std::vector<qint64> positions()
{
    std::vector<qint64> result;
    // Spread over the clip, back and forth, as a pointer goes.
    for (int step = 0; step < 24; ++step)
        result.push_back(qint64((step * 7919) % (clipSeconds * 1000 - 1000)));
    return result;
}

// Takes its own copy, so sorting leaves the caller's order alone. An even count gives the upper of
// the two middle values: index 12 of 24 seeks, index 3 of 6 hovers.
double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The engine alone: paused, seek and step, until a picture is displayed.
struct Baseline
{
    std::vector<unsigned char> buffer;
    std::atomic<int> written{0};
    // Pictures displayed after a new one was written; the engine shows a
    // held picture again now and then without writing one.
    std::atomic<int> displayed{0};
    std::atomic<bool> fresh{false};

    // The engine calls this from a thread of its own while the benchmark polls the counters, hence
    // the atomics. Each picture is written into the same buffer, so no picture handle is needed
    // and null is returned.
    static void *lock(void *opaque, void **planes)
    {
        auto *self = static_cast<Baseline *>(opaque);
        ++self->written;
        self->fresh = true;
        planes[0] = self->buffer.data();
        return nullptr;
    }
    static void display(void *opaque, void *)
    {
        auto *self = static_cast<Baseline *>(opaque);
        // The exchange reads and clears the flag in one step, so one write counts for one display
        // at most and a repeat of a held picture adds nothing.
        if (self->fresh.exchange(false))
            ++self->displayed;
    }
    // Runs before the first lock and gives the buffer its size. Width and height are left as the
    // engine proposes them, which keeps the baseline at full size.
    static unsigned format(void **opaque, char *chroma, unsigned *width, unsigned *height, unsigned *pitches,
                           unsigned *lines)
    {
        auto *self = static_cast<Baseline *>(*opaque);
        // The chroma is four characters without a terminator, so exactly four bytes are copied.
        std::memcpy(chroma, "RV32", 4);
        pitches[0] = *width * 4;
        lines[0] = *height;
        // Four bytes a pixel, plus 16 spare rows: 1920x1080 gives a pitch of 7680 and 7680 * 1096
        // = 8417280 bytes.
        self->buffer.assign(size_t(pitches[0]) * (*height + 16), 0);
        // The number of picture buffers set up; zero would tell the engine that the format failed.
        return 1;
    }
};

std::vector<double> baselineSeeks(const QString &clip)
{
    std::vector<double> times;
    libvlc_instance_t *engine = newBaselineEngine();
    libvlc_media_t *media = libvlc_media_new_path(engine, clip.toLocal8Bit().constData());
    libvlc_media_add_option(media, ":no-audio");
    libvlc_media_player_t *player = libvlc_media_player_new_from_media(media);
    Baseline baseline;
    libvlc_video_set_callbacks(player, Baseline::lock, nullptr, Baseline::display, &baseline);
    libvlc_video_set_format_callbacks(player, Baseline::format, nullptr);
    libvlc_media_player_play(player);
    QElapsedTimer wait;
    wait.start();
    // The seeks need a player that has already put out a picture; after 20 s the run goes on
    // regardless.
    while (baseline.displayed == 0 && wait.elapsed() < 20000)
        QTest::qWait(5);
    libvlc_media_player_set_pause(player, 1);
    // Pausing takes effect asynchronously. A picture still on its way would otherwise be taken for
    // the answer to the first seek.
    QTest::qWait(300);
    for (const qint64 position : positions()) {
        // Read before the seek is asked for, so that a picture arriving at once is still seen as a
        // change.
        const int before = baseline.displayed;
        QElapsedTimer timer;
        timer.start();
        libvlc_media_player_set_time(player, position);
        // Asks the paused player for a single picture, which is what the loop below waits for.
        libvlc_media_player_next_frame(player);
        while (baseline.displayed == before && timer.elapsed() < 10000)
            QTest::qWait(1);
        // A seek that runs into the limit is kept as a sample of about 10000 ms, so it weighs on
        // the median instead of vanishing.
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        QTest::qWait(100);
    }
    // Stopping comes before the return destroys the callbacks' target: until then the engine may
    // still write into its buffer.
    libvlc_media_player_stop(player);
    libvlc_media_player_release(player);
    libvlc_media_release(media);
    libvlc_release(engine);
    return times;
}

std::vector<double> previewSeeks(const QString &clip)
{
    std::vector<double> times;
    Korvo::SeekPreview preview;
    preview.setSource(clip);
    // The first wanted position is 0 and none of them is 1. Starting at 1 makes each timed wait
    // begin with a picture time that differs from the one wanted.
    preview.setPosition(1);
    QElapsedTimer wait;
    wait.start();
    while (preview.pictureTime() != 1 && wait.elapsed() < 20000)
        QTest::qWait(5);
    for (const qint64 position : positions()) {
        QElapsedTimer timer;
        timer.start();
        preview.setPosition(position);
        // Only an exact match ends the wait, so a picture for an earlier position does not count.
        // The one-millisecond waits also keep Qt's events running.
        while (preview.pictureTime() != position && timer.elapsed() < 10000)
            QTest::qWait(1);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        QTest::qWait(100);
    }
    return times;
}

// The first hover: from nothing to the first picture at a time. The engine
// alone is a bare player started there; the preview starts its own player
// there, lets the pause settle and seeks there once more, paused, before it
// tells the time.
const int firstHovers = 6;

std::vector<double> baselineFirstPictures(const QString &clip)
{
    std::vector<double> times;
    // One engine serves all the hovers and is made before any timer starts, so loading it is not
    // part of the times.
    libvlc_instance_t *engine = newBaselineEngine();
    const std::vector<qint64> wanted = positions();
    for (int hover = 0; hover < firstHovers; ++hover) {
        QElapsedTimer timer;
        timer.start();
        libvlc_media_t *media = libvlc_media_new_path(engine, clip.toLocal8Bit().constData());
        libvlc_media_add_option(media, ":no-audio");
        // The option takes seconds: 7919 ms becomes ":start-time=7.919".
        const QByteArray start = ":start-time=" + QByteArray::number(double(wanted[hover]) / 1000.0, 'f', 3);
        libvlc_media_add_option(media, start.constData());
        libvlc_media_player_t *player = libvlc_media_player_new_from_media(media);
        // New for each hover, so its count starts at zero. The player must be stopped before this
        // goes out of scope at the end of the pass.
        Baseline baseline;
        libvlc_video_set_callbacks(player, Baseline::lock, nullptr, Baseline::display, &baseline);
        libvlc_video_set_format_callbacks(player, Baseline::format, nullptr);
        libvlc_media_player_play(player);
        while (baseline.displayed == 0 && timer.elapsed() < 10000)
            QTest::qWait(1);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        libvlc_media_player_stop(player);
        libvlc_media_player_release(player);
        libvlc_media_release(media);
    }
    libvlc_release(engine);
    return times;
}

std::vector<double> previewFirstPictures(const QString &clip)
{
    std::vector<double> times;
    const std::vector<qint64> wanted = positions();
    for (int hover = 0; hover < firstHovers; ++hover) {
        // A new preview for each hover, so none profits from an already open player. The clock
        // starts after the source is set and covers only the wait from the wanted position on.
        Korvo::SeekPreview preview;
        preview.setSource(clip);
        QElapsedTimer timer;
        timer.start();
        preview.setPosition(wanted[hover]);
        while (preview.pictureTime() != wanted[hover] && timer.elapsed() < 10000)
            QTest::qWait(1);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return times;
}

// Pictures the main player showed in `milliseconds`, with a preview sweeping
// beside it or not.
double shownPerSecond(const QString &clip, bool sweeping)
{
    Korvo::MediaPlayer player;
    player.setMuted(true);
    player.play(clip);
    QElapsedTimer wait;
    wait.start();
    // Waits until playback is a second in, which keeps the start-up out of the count. The 8 s
    // measured then end well inside the 20 s clip.
    while (player.time() < 1000 && wait.elapsed() < 20000)
        QTest::qWait(10);
    // Made in both cases, so the two runs differ only in the calls to setPosition.
    Korvo::SeekPreview preview;
    preview.setSource(clip);
    auto *renderer = Korvo::MediaPlayerPrivate::get(&player)->pictureRenderer();
    const quint64 before = renderer->statistics().picturesDisplayed;
    QElapsedTimer timer;
    timer.start();
    qint64 position = 0;
    while (timer.elapsed() < 8000) {
        if (sweeping) {
            // Moves on 431 ms about every 30 ms and wraps before the last second: 18964 is
            // followed by 395.
            position = (position + 431) % (clipSeconds * 1000 - 1000);
            preview.setPosition(position);
        }
        QTest::qWait(30);
    }
    const quint64 shown = renderer->statistics().picturesDisplayed - before;
    // Divides by the time really taken, as the last wait overshoots: 200 pictures in 8020 ms are
    // 24.9 a second.
    return double(shown) * 1000.0 / double(timer.elapsed());
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    const QString clip = TestMedia::largeClip(clipSeconds, clipRate);
    if (clip.isEmpty()) {
        out << "could not make the 1920x1080 clip\n";
        return 1;
    }
    out << "clip: 1920x1080, " << clipRate << " fps, " << clipSeconds << " s, " << positions().size()
        << " positions\n";
    out.flush();

    // The two sides run one after the other, so neither competes with the other for the machine.
    const std::vector<double> baseline = baselineSeeks(clip);
    const std::vector<double> preview = previewSeeks(clip);
    const double baselineMedian = median(baseline);
    const double previewMedian = median(preview);
    out << "seek to picture, median: engine alone at full size " << QString::number(baselineMedian, 'f', 1)
        << " ms, preview " << QString::number(previewMedian, 'f', 1) << " ms, worst preview "
        << QString::number(*std::max_element(preview.begin(), preview.end()), 'f', 1) << " ms\n";
    // Above 1 the preview is slower than the bare engine. The floor of 0.1 keeps a zero median
    // from dividing by zero.
    out << "ratio preview/baseline: " << QString::number(previewMedian / std::max(0.1, baselineMedian), 'f', 2)
        << "x\n";
    out.flush();

    const double baselineFirst = median(baselineFirstPictures(clip));
    const double previewFirst = median(previewFirstPictures(clip));
    out << "first picture of a hover, median of " << firstHovers << ": engine alone started there "
        << QString::number(baselineFirst, 'f', 1) << " ms, preview " << QString::number(previewFirst, 'f', 1)
        << " ms\n";
    out << "ratio first picture preview/baseline: "
        << QString::number(previewFirst / std::max(0.1, baselineFirst), 'f', 2) << "x\n";
    out.flush();

    const double alone = shownPerSecond(clip, false);
    const double beside = shownPerSecond(clip, true);
    out << "main playback, pictures shown per second: alone " << QString::number(alone, 'f', 1)
        << ", beside a sweeping preview " << QString::number(beside, 'f', 1) << "\n";
    // Here a lower figure is worse: 24 pictures a second beside 25 alone gives 0.96.
    out << "ratio with/without preview: " << QString::number(beside / std::max(0.1, alone), 'f', 2) << "x\n";
    return 0;
}
