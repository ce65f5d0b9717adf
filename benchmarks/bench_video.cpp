// Plays a 1920x1080 60 fps clip for 10 s in a 1024x640 window and compares the
// cost with the same clip decoded by the same libVLC without video callbacks.
// Each side runs in a child process of its own, so that peak memory is its own.

#include "mediaplayer.h"
#include "mediaplayer_p.h"
#include "baselineengine.h"
#include "testmedia.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextStream>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickWindow>

#include <vlc/vlc.h>

#include <sys/resource.h>

namespace {

const int clipSeconds = 10;
const int clipRate = 60;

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

class CountingPlayer : public Korvo::MediaPlayer
{
public:
    using Korvo::MediaPlayer::MediaPlayer;

    void paint(QPainter *painter) override
    {
        ++paints;
        Korvo::MediaPlayer::paint(painter);
    }

    quint64 paints = 0;
};

int runPlayer(int argc, char *argv[], const QString &clip)
{
    QGuiApplication application(argc, argv);
    QQuickWindow window;
    window.resize(1024, 640);
    auto *player = new CountingPlayer(window.contentItem());
    player->setSize(QSizeF(1024, 640));
    player->setFillColor(Qt::black);
    window.show();

    player->setMuted(true);
    player->setPlaybackMode(Korvo::MediaPlayer::Sequential);
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    player->play(clip);
    // Until the clip has ended, or at most twice its length.
    bool started = false;
    while (wall.elapsed() < clipSeconds * 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (player->isPlaying())
            started = true;
        else if (started)
            break;
        QThread::msleep(5);
    }
    const double videoSeconds = double(player->time() > 0 ? player->time() : clipSeconds * 1000) / 1000.0;
    const double cpu = cpuSeconds() - cpuBefore;
    const Korvo::MediaPlayerPrivate::Renderer::Statistics statistics =
        Korvo::MediaPlayerPrivate::get(player)->renderer->statistics();

    QTextStream out(stdout);
    out << "player: pictures displayed " << statistics.picturesDisplayed << ", hand-overs made "
        << statistics.handOversMade << ", replaced while waiting " << statistics.handOversReplaced
        << ", applied " << statistics.handOversApplied << ", paints " << player->paints
        << ", most pending at once " << statistics.maximumPending << ", wall " << wall.elapsed() / 1000.0
        << " s\n";
    out << "player: peak resident " << QString::number(peakResidentMiB(), 'f', 1) << " MiB, CPU "
        << QString::number(cpu / clipSeconds, 'f', 3) << " s per s of video\n";
    Q_UNUSED(videoSeconds);
    delete player;
    return 0;
}

int runBaseline(const QString &clip)
{
    libvlc_instance_t *instance = newBaselineEngine();
    if (!instance)
        return 2;
    libvlc_media_player_t *player = libvlc_media_player_new(instance);
    libvlc_media_t *media = libvlc_media_new_path(instance, clip.toUtf8().constData());
    // The player's video callbacks switch hardware decoding off; so does the
    // baseline, so both decode the same way.
    libvlc_media_add_option(media, ":avcodec-hw=none");
    libvlc_media_player_set_media(player, media);
    libvlc_audio_set_mute(player, 1);

    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    libvlc_media_player_play(player);
    while (wall.elapsed() < clipSeconds * 2000) {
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

    QTextStream out(stdout);
    out << "baseline: decode only, wall " << wall.elapsed() / 1000.0 << " s\n";
    out << "baseline: peak resident " << QString::number(peakResidentMiB(), 'f', 1) << " MiB, CPU "
        << QString::number(cpu / clipSeconds, 'f', 3) << " s per s of video\n";
    return 0;
}

// Runs one side and returns its output, echoed.
QString runSide(const QString &side, const QString &clip, double *cpu, double *memory)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {side, clip});
    child.waitForFinished(clipSeconds * 6000);
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    QTextStream(stdout) << output;
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("peak resident ([0-9.]+) MiB, CPU ([0-9.]+) s")).match(output);
    *memory = match.hasMatch() ? match.captured(1).toDouble() : 0;
    *cpu = match.hasMatch() ? match.captured(2).toDouble() : 0;
    return output;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && qstrcmp(argv[1], "player") == 0)
        return runPlayer(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "baseline") == 0)
        return runBaseline(QString::fromLocal8Bit(argv[2]));

    QCoreApplication application(argc, argv);
    QTextStream out(stdout);
    const QString clip = TestMedia::largeClip(clipSeconds, clipRate);
    if (clip.isEmpty()) {
        out << "could not make the 1920x1080 clip\n";
        return 1;
    }
    out << "clip: 1920x1080, " << clipRate << " fps, " << clipSeconds << " s; window 1024x640\n";
    out.flush();

    double playerCpu = 0, playerMemory = 0, baselineCpu = 0, baselineMemory = 0;
    runSide(QStringLiteral("baseline"), clip, &baselineCpu, &baselineMemory);
    runSide(QStringLiteral("player"), clip, &playerCpu, &playerMemory);
    if (baselineCpu <= 0 || baselineMemory <= 0 || playerCpu <= 0) {
        out << "a side did not report\n";
        return 1;
    }
    out << "ratio player/baseline: CPU " << QString::number(playerCpu / baselineCpu, 'f', 2)
        << "x, peak resident memory " << QString::number(playerMemory / baselineMemory, 'f', 2) << "x\n";
    return 0;
}
