/*
 * Makes media files by running ffmpeg and keeps them in one data directory, where later calls find
 * them. The clip functions build a file name and an argument list and hand both to ensure(), which
 * takes a lock file, encodes to a partial name and renames the result into place. hlsStream() goes
 * through the same steps itself, since its result is a folder. The name alone decides whether a
 * file is made again: changed arguments have no effect while a file of the old name exists.
 * pictureIndex() runs no ffmpeg; it reads back what indexCodedClip() draws.
 */
#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QLockFile>
#include <QtCore/QProcess>
#include <QtCore/QSaveFile>
#include <QtCore/QDebug>

namespace TestMedia {

QString dataDirectory()
{
    const QString dir = QStringLiteral(ORVELLA_TEST_DATA_DIR);
    // Lock files and partial files are created in here too, so the folder has to exist before any
    // of them.
    QDir().mkpath(dir);
    return dir;
}

QString ensure(const QString &fileName, const QStringList &ffmpegArguments)
{
    const QString path = QDir(dataDirectory()).filePath(fileName);
    // Tests may run in parallel: only one of them makes a given file.
    QLockFile lock(path + QStringLiteral(".lock"));
    // Zero turns off expiry by age. An encode may take up to 180 seconds, and with Qt's default of
    // 30 another test could take over the lock while ffmpeg is still writing.
    lock.setStaleLockTime(0);
    lock.lock();
    // Looked up only under the lock, so a test that waited for another one finds the finished
    // file. The lock is released on every return.
    if (QFileInfo::exists(path))
        return path;

    // ffmpeg picks the container from the last extension, so it is repeated: clip.mp4 is first
    // written as clip.mp4.part.mp4.
    const QString partial = path + QStringLiteral(".part") + QFileInfo(path).suffix().prepend(QLatin1Char('.'));
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-nostdin"), QStringLiteral("-y"),
                             QStringLiteral("-loglevel"), QStringLiteral("error")}
                     + ffmpegArguments + QStringList{partial});
    // The wait also fails when ffmpeg could not be started, so a missing program ends here like a
    // failed encode, with an empty path.
    if (!ffmpeg.waitForFinished(180000) || ffmpeg.exitStatus() != QProcess::NormalExit
        || ffmpeg.exitCode() != 0) {
        qWarning().noquote() << "ffmpeg failed for" << fileName << ffmpeg.readAll();
        QFile::remove(partial);
        return QString();
    }
    // The final name appears only once the file is whole, which is what makes its mere existence
    // enough for the check above.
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
    // Both numbers are part of the name, so each combination is cached on its own: the defaults
    // give large-2s-25fps.mp4.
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
    // The folder gets its final name only after ffmpeg has succeeded, so an index in it means that
    // the segments are there as well.
    if (QFileInfo::exists(folder + QStringLiteral("/index.m3u8")))
        return folder;
    const QString partial = folder + QStringLiteral(".part");
    // Segments left by an interrupted run would otherwise end up in the new folder.
    QDir(partial).removeRecursively();
    QDir().mkpath(partial);
    // A segment can only start at a key frame: -g 25 at 25 pictures a second gives one each
    // second, which lets -hls_time 1 cut there. A list size of 0 keeps every segment in the index.
    QStringList arguments{QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                          QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                          QStringLiteral("testsrc=size=160x120:rate=25:duration=6"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("sine=frequency=440:duration=6"), QStringLiteral("-c:v"),
                          QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-g"), QStringLiteral("25"),
                          QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), QStringLiteral("-f"),
                          QStringLiteral("hls"), QStringLiteral("-hls_time"), QStringLiteral("1"), QStringLiteral("-hls_list_size"),
                          QStringLiteral("0")};
    // Both kinds are complete on disk when this returns; the live one differs in its index and
    // gains no segments later.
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

QStringList chapterNames()
{
    return {QStringLiteral("Opening"), QStringLiteral("Middle Part"), QStringLiteral("Ending")};
}

QList<qint64> chapterStarts()
{
    return {0, 4000, 8000};
}

QString chapterClip(const QString &container)
{
    // ffmpeg takes chapters from a metadata file, written whole or not at
    // all: tests may run in parallel.
    const QString metadata = QDir(dataDirectory()).filePath(QStringLiteral("chapters.ffmetadata"));
    // Written under a temporary name and moved into place by commit(). Tests that get here
    // together each write the same text, so it does not matter whose file stays.
    QSaveFile file(metadata);
    if (!QFileInfo::exists(metadata) && file.open(QIODevice::WriteOnly)) {
        QByteArray text = ";FFMETADATA1\ntitle=Chapters\n";
        const QStringList names = chapterNames();
        const QList<qint64> starts = chapterStarts();
        for (int index = 0; index < names.size(); ++index) {
            // A chapter ends where the next one starts, and the last at the clip's end: 0 to 4000,
            // 4000 to 8000, 8000 to 12000. The 12000 has to match the duration=12 below.
            const qint64 end = index + 1 < starts.size() ? starts.at(index + 1) : 12000;
            text += "[CHAPTER]\nTIMEBASE=1/1000\nSTART=" + QByteArray::number(starts.at(index)) + "\nEND="
                + QByteArray::number(end) + "\ntitle=" + names.at(index).toUtf8() + "\n";
        }
        file.write(text);
        file.commit();
    }
    // Input 0 is the generated picture and input 1 the metadata file: the video is mapped from the
    // first, title and chapters from the second.
    return ensure(QStringLiteral("chapters-12s.%1").arg(container),
                  {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc=size=320x240:rate=25:duration=12"), QStringLiteral("-i"), metadata,
                   QStringLiteral("-map"), QStringLiteral("0"), QStringLiteral("-map_metadata"), QStringLiteral("1"),
                   QStringLiteral("-map_chapters"), QStringLiteral("1"), QStringLiteral("-c:v"),
                   QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-pix_fmt"),
                   QStringLiteral("yuv420p"), QStringLiteral("-preset"), QStringLiteral("ultrafast")});
}

QString indexCodedClip()
{
    // Picture N lights column b when bit b of N is set: N = 5, binary 101, gives white columns 0
    // and 2. Ten seconds make 250 pictures, fewer than 256, so no index occurs twice.
    return ensure(QStringLiteral("index-coded-10s.mp4"),
                  {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("color=c=black:size=320x240:rate=25:duration=10,format=gray,"
                                  "geq=lum='if(bitand(N,pow(2,floor(X/40))),235,16)',format=yuv420p"),
                   QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("25"),
                   QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-preset"),
                   QStringLiteral("ultrafast")});
}

int pictureIndex(const uchar *luma, int pitch, int width, int height)
{
    int index = 0;
    const int y = height / 2;
    for (int bit = 0; bit < 8; ++bit) {
        // The middle of each column, away from edges blurred by coding or scaling: for a width of
        // 320 the samples are at 20, 60 and so on up to 300.
        const int value = luma[y * pitch + (2 * bit + 1) * width / 16];
        // White is drawn as 235 and black as 16; the limits leave room for coding loss. A value
        // from 51 to 200 is neither, and makes the whole picture unreadable.
        if (value > 200)
            index |= 1 << bit;
        else if (value > 50)
            return -1;
    }
    return index;
}

QString sweepClip(const QSize &size, int seconds, bool interlaced)
{
    // The bar moves 1/64 of the width per picture (each field's own, when
    // interlaced), wrapping around.
    const QString source =
        QStringLiteral("color=c=black:size=%1x%2:rate=50:duration=%3,format=gray,"
                       "geq=lum='if(between(X-mod(N*W/64,W),0,W/8-1),180,16)',format=yuv420p")
            .arg(size.width())
            .arg(size.height())
            .arg(seconds);
    // At a width of 640 the bar is 80 pixels wide and moves 10 per picture, so it is back at the
    // left edge after 64 pictures, or 1.28 seconds.
    QStringList arguments{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), source};
    if (interlaced) {
        // The filter weaves two successive pictures into one frame, turning 50 a second into 25;
        // without the low-pass each field keeps its own lines unblended. The encoder flags make
        // libx264 code the frames as interlaced, top field first.
        arguments << QStringLiteral("-vf") << QStringLiteral("interlace=scan=tff:lowpass=off,setfield=tff")
                  << QStringLiteral("-flags") << QStringLiteral("+ildct+ilme") << QStringLiteral("-x264opts")
                  << QStringLiteral("tff=1");
    } else {
        // Drops every second picture, so the bar moves 1/32 of the width from one frame to the
        // next.
        arguments << QStringLiteral("-r") << QStringLiteral("25");
    }
    arguments << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-pix_fmt")
              << QStringLiteral("yuv420p") << QStringLiteral("-preset") << QStringLiteral("ultrafast");
    return ensure(QStringLiteral("sweep-%1x%2-%3s-%4.mp4")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(seconds)
                      .arg(interlaced ? QStringLiteral("tff") : QStringLiteral("progressive")),
                  arguments);
}

} // namespace TestMedia
