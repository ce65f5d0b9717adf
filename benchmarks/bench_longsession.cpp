// Leaves a short 1280x720 clip looping in a window, as a user leaves the
// player running, and follows the resident memory: after the first loop,
// after the first minute and at the end. A player that keeps something per
// loop (media objects, queued notifications, picture buffers) grows here.
//
// ORVELLA_BENCH_MINUTES sets the length (default 5).

#include "mediaplayer.h"
#include "qmlmultimedia_plugin.h"
#include "testmedia.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QTextStream>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtQuick/QQuickWindow>

#include <unistd.h>

namespace {

const int clipSeconds = 5;

// Reads the second field of statm, the resident pages, and scales it by the page size: 25600 pages
// of 4096 bytes are 100 MiB. Returns 0 when the file can't be opened or has too few fields.
double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    if (fields.size() < 2)
        return 0;
    return fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    // As the player starts its engine module.
    Korvo::Multimedia::initialize();

    // The length is part of the file name, so changing clipSeconds names a different clip instead
    // of matching one made at the old length.
    const QString clip = TestMedia::ensure(
        QStringLiteral("loop-720p-%1s.mp4").arg(clipSeconds),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc2=size=1280x720:rate=30:duration=%1").arg(clipSeconds), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=%1").arg(clipSeconds),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac"),
         QStringLiteral("-shortest")});
    if (clip.isEmpty())
        return 1;

    bool ok = false;
    int minutes = qEnvironmentVariableIntValue("ORVELLA_BENCH_MINUTES", &ok);
    // A missing, unreadable or too small setting falls back to 5. The minimum of 2 leaves at least
    // a minute between the 60 s sample and the end.
    if (!ok || minutes < 2)
        minutes = 5;

    QQuickWindow window;
    window.resize(1024, 640);
    // Declared after the window and so destroyed before it, which keeps the content item alive for
    // as long as the player.
    Korvo::MediaPlayer player(window.contentItem());
    player.setSize(QSizeF(1024, 640));
    window.show();
    player.setMuted(true);
    player.appendMedia(clip);
    player.play(0);

    double afterFirstLoop = 0;
    double afterFirstMinute = 0;
    int mediaChanges = 0;
    // Connected after play(0), so a change signalled during that call is not counted.
    QObject::connect(&player, &Korvo::MediaPlayer::sourceChanged, [&] { ++mediaChanges; });

    QElapsedTimer clock;
    clock.start();
    QTimer sampler;
    sampler.setInterval(1000);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const qint64 seconds = clock.elapsed() / 1000;
        // With a 5 s clip this samples at 7 s, two seconds beyond one clip length, to leave room
        // for startup and the first restart.
        if (seconds == clipSeconds + 2)
            afterFirstLoop = residentMiB();
        if (seconds == 60)
            afterFirstMinute = residentMiB();
        if (seconds % 30 == 0)
            out << QStringLiteral("%1 s: resident %2 MiB\n").arg(seconds).arg(residentMiB(), 0, 'f', 1) << Qt::flush;
        if (seconds >= minutes * 60)
            application.quit();
    });
    sampler.start();
    application.exec();

    // Measured while the window and player still exist, so their memory is included as in the
    // earlier samples.
    const double atEnd = residentMiB();
    out << QStringLiteral("clip %1 s looped for %2 min: %3 refreshes\n").arg(clipSeconds).arg(minutes).arg(mediaChanges);
    out << QStringLiteral("resident after the first loop: %1 MiB\n").arg(afterFirstLoop, 0, 'f', 1);
    out << QStringLiteral("resident after the first minute: %1 MiB\n").arg(afterFirstMinute, 0, 'f', 1);
    out << QStringLiteral("resident at the end: %1 MiB\n").arg(atEnd, 0, 'f', 1);
    // A value near 1 means memory stayed level; 100 MiB growing to 120 MiB gives 1.20.
    out << QStringLiteral("ratio end / first loop: %1\n").arg(atEnd / afterFirstLoop, 0, 'f', 2);
    out << QStringLiteral("ratio end / first minute: %1\n").arg(atEnd / afterFirstMinute, 0, 'f', 2);
    return 0;
}
