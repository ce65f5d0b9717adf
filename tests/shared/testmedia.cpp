#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QProcess>
#include <QtCore/QDebug>

namespace TestMedia {

QString dataDirectory()
{
    const QString dir = QStringLiteral(ORVELLA_TEST_DATA_DIR);
    QDir().mkpath(dir);
    return dir;
}

QString ensure(const QString &fileName, const QStringList &ffmpegArguments)
{
    const QString path = QDir(dataDirectory()).filePath(fileName);
    // Tests may run in parallel: only one of them makes a given file.
    QLockFile lock(path + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    lock.lock();
    if (QFileInfo::exists(path))
        return path;

    const QString partial = path + QStringLiteral(".part") + QFileInfo(path).suffix().prepend(QLatin1Char('.'));
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-nostdin"), QStringLiteral("-y"),
                             QStringLiteral("-loglevel"), QStringLiteral("error")}
                     + ffmpegArguments + QStringList{partial});
    if (!ffmpeg.waitForFinished(180000) || ffmpeg.exitStatus() != QProcess::NormalExit
        || ffmpeg.exitCode() != 0) {
        qWarning().noquote() << "ffmpeg failed for" << fileName << ffmpeg.readAll();
        QFile::remove(partial);
        return QString();
    }
    if (!QFile::rename(partial, path))
        return QString();
    return path;
}

QString clip()
{
    return ensure(QStringLiteral("clip.mp4"),
                  {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc=size=320x240:rate=25:duration=5"),
                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=440:sample_rate=48000:duration=5"),
                   QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                   QStringLiteral("yuv420p"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                   QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
                   QStringLiteral("-metadata"), QStringLiteral("title=Test Clip")});
}

QString tone()
{
    return ensure(QStringLiteral("tone.ogg"),
                  {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("sine=frequency=440:sample_rate=48000:duration=5"),
                   QStringLiteral("-c:a"), QStringLiteral("libvorbis"),
                   QStringLiteral("-metadata"), QStringLiteral("title=Tone")});
}

QString largeClip(int seconds, int fps)
{
    return ensure(QStringLiteral("large-%1s-%2fps.mp4").arg(seconds).arg(fps),
                  {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc2=size=1920x1080:rate=%1:duration=%2").arg(fps).arg(seconds),
                   QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                   QStringLiteral("yuv420p"), QStringLiteral("-preset"), QStringLiteral("ultrafast")});
}

QString hlsStream(bool live)
{
    const QString folder = QDir(dataDirectory()).filePath(live ? QStringLiteral("hls-live") : QStringLiteral("hls-vod"));
    QLockFile lock(folder + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);
    lock.lock();
    if (QFileInfo::exists(folder + QStringLiteral("/index.m3u8")))
        return folder;
    const QString partial = folder + QStringLiteral(".part");
    QDir(partial).removeRecursively();
    QDir().mkpath(partial);
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc=size=160x120:rate=25:duration=6"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=6"), QStringLiteral("-c:v"),
                          QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"), QStringLiteral("25"),
                          QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), QStringLiteral("-f"),
                          QStringLiteral("hls"), QStringLiteral("-hls_time"), QStringLiteral("1"), QStringLiteral("-hls_list_size"),
                          QStringLiteral("0")};
    arguments << (live ? QStringList{QStringLiteral("-hls_flags"), QStringLiteral("omit_endlist")}
                       : QStringList{QStringLiteral("-hls_playlist_type"), QStringLiteral("vod")});
    arguments << QStringLiteral("-hls_segment_filename") << partial + QStringLiteral("/segment%d.ts")
              << partial + QStringLiteral("/index.m3u8");
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"), arguments);
    if (!ffmpeg.waitForFinished(120000) || ffmpeg.exitCode() != 0) {
        qWarning().noquote() << "ffmpeg failed for the HLS stream:" << ffmpeg.readAll();
        return QString();
    }
    return QDir().rename(partial, folder) ? folder : QString();
}

} // namespace TestMedia
