/*
 * Builds broken media files on disk and returns their names and paths. corpus() takes the sources
 * from cleanClips(), which has TestMedia::ensure() generate or reuse them, then derives cut,
 * byte-flipped and header-only variants in memory and stores them through writeCase(). A fixed
 * group of cases that need no clip follows, so the list is not empty even when ffmpeg makes
 * nothing. The files stay under TestMedia::dataDirectory() between runs.
 */
#include "damagedmedia.h"

#include "testmedia.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>

#include <random>

namespace DamagedMedia {

namespace {

const QString kLavfi = QStringLiteral("lavfi");

QStringList videoSource(const QString &size = QStringLiteral("160x120"))
{
    return {QStringLiteral("-f"), kLavfi, QStringLiteral("-i"),
            QStringLiteral("testsrc=size=%1:rate=25:duration=2").arg(size)};
}

QStringList audioSource()
{
    return {QStringLiteral("-f"), kLavfi, QStringLiteral("-i"),
            QStringLiteral("sine=frequency=440:sample_rate=48000:duration=2")};
}

QString subtitleFile()
{
    // The two cues together span the 2 seconds of the generated clips: 0 to 1.5 s, then 1.5 to 2
    // s.
    const QString path = QDir(TestMedia::dataDirectory()).filePath(QStringLiteral("damaged-source.srt"));
    QFile file(path);
    if (!file.exists() && file.open(QIODevice::WriteOnly)) {
        file.write("1\n00:00:00,000 --> 00:00:01,500\nHello\n\n"
                   "2\n00:00:01,500 --> 00:00:02,000\nWorld\n");
    }
    return path;
}

QString damagedDirectory()
{
    const QString path = QDir(TestMedia::dataDirectory()).filePath(QStringLiteral("damaged"));
    QDir().mkpath(path);
    return path;
}

// Writes `bytes` to `name` in the damaged folder unless it holds them already.
QString writeCase(const QString &name, const QByteArray &bytes)
{
    const QString path = QDir(damagedDirectory()).filePath(name);
    QFile file(path);
    // The existence test is needed for empty.mp4: a missing file also reports size 0 and would
    // otherwise pass as already written.
    if (file.exists() && file.size() == bytes.size())
        return path;
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
    return path;
}

} // namespace

QVector<Case> cleanClips()
{
    const QStringList h264 = {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"),
                              QStringLiteral("ultrafast"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p")};
    QVector<Case> clips;
    // A clip that ffmpeg cannot make is left out, and the others still go in. The prefix is used
    // only for the file on disk; the case keeps the short name, from which corpus() builds its
    // variant names.
    const auto add = [&clips](const QString &name, const QStringList &arguments) {
        const QString path = TestMedia::ensure(QStringLiteral("damaged-source-") + name, arguments);
        if (!path.isEmpty())
            clips.append({name, path});
    };
    add(QStringLiteral("h264-aac.mp4"),
        videoSource() + audioSource() + h264 + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac")});
    // Inputs are numbered in the order given, so the maps take 0:v from the generated video, 1:a
    // from the tone and 2:s from the subtitle file.
    add(QStringLiteral("vp9-opus-subs.mkv"),
        videoSource() + audioSource()
            + QStringList{QStringLiteral("-i"), subtitleFile(), QStringLiteral("-map"), QStringLiteral("0:v"),
                          QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-map"),
                          QStringLiteral("2:s"), QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"),
                          QStringLiteral("-deadline"), QStringLiteral("realtime"), QStringLiteral("-cpu-used"),
                          QStringLiteral("8"), QStringLiteral("-c:a"), QStringLiteral("libopus"),
                          QStringLiteral("-c:s"), QStringLiteral("srt")});
    add(QStringLiteral("h264-mp2.ts"),
        videoSource() + audioSource() + h264 + QStringList{QStringLiteral("-c:a"), QStringLiteral("mp2")});
    add(QStringLiteral("theora-vorbis.ogg"),
        videoSource() + audioSource()
            + QStringList{QStringLiteral("-c:v"), QStringLiteral("libtheora"), QStringLiteral("-c:a"),
                          QStringLiteral("libvorbis")});
    add(QStringLiteral("tone.mp3"), audioSource() + QStringList{QStringLiteral("-c:a"), QStringLiteral("libmp3lame")});
    add(QStringLiteral("tone.flac"), audioSource() + QStringList{QStringLiteral("-c:a"), QStringLiteral("flac")});
    add(QStringLiteral("tone.wav"), audioSource() + QStringList{QStringLiteral("-c:a"), QStringLiteral("pcm_s16le")});
    return clips;
}

QVector<Case> corpus(int cutsPerClip, int flipsPerClip)
{
    QVector<Case> cases;
    for (const Case &clip : cleanClips()) {
        QFile source(clip.path);
        if (!source.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = source.readAll();
        // Three clips share the stem `tone`; the suffix keeps their variants apart, as in
        // tone-cut1.mp3 and tone-cut1.flac.
        const QString stem = QFileInfo(clip.name).completeBaseName();
        const QString suffix = QFileInfo(clip.name).suffix();

        // Cut at evenly spread points: a half-downloaded file.
        for (int cut = 1; cut <= cutsPerClip; ++cut) {
            // Dividing by one more than the number of cuts keeps the full clip out: with 3 cuts,
            // 1000 bytes give 250, 500 and 750. The product is taken in 64 bits because it can
            // exceed an int.
            const int size = int(qint64(bytes.size()) * cut / (cutsPerClip + 1));
            const QString name = QStringLiteral("%1-cut%2.%3").arg(stem).arg(cut).arg(suffix);
            cases.append({name, writeCase(name, bytes.left(size))});
        }
        // Flipped bytes, growing with each variant, from a fixed seed.
        for (int flip = 1; flip <= flipsPerClip; ++flip) {
            QByteArray damaged = bytes;
            // The seed combines the variant number with the count of cases listed so far: with 3
            // cuts, the first clip gets 1003, then 2004.
            std::mt19937 random(quint32(1000 * flip + cases.size()));
            // Two percent of the bytes per variant step, at least one: 50000 bytes give 1000, then
            // 2000. Positions may repeat and a new byte may equal the old one, so this is an upper
            // limit on the bytes that change.
            const int count = qMax(1, damaged.size() * flip * 2 / 100);
            std::uniform_int_distribution<int> position(0, damaged.size() - 1);
            for (int i = 0; i < count; ++i)
                damaged[position(random)] = char(random() & 0xff);
            const QString name = QStringLiteral("%1-flip%2.%3").arg(stem).arg(flip).arg(suffix);
            cases.append({name, writeCase(name, damaged)});
        }
        const QString header = QStringLiteral("%1-header.%2").arg(stem, suffix);
        cases.append({header, writeCase(header, bytes.left(qMin(bytes.size(), 1024)))});
    }

    cases.append({QStringLiteral("text.mp4"),
                  writeCase(QStringLiteral("text.mp4"), QByteArray("This is not a video.\n").repeated(64))});
    cases.append({QStringLiteral("empty.mp4"), writeCase(QStringLiteral("empty.mp4"), QByteArray())});
    cases.append({QStringLiteral("zeros.mp4"), writeCase(QStringLiteral("zeros.mp4"), QByteArray(65536, '\0'))});
    const QString folder = QDir(damagedDirectory()).filePath(QStringLiteral("folder.mp4"));
    QDir().mkpath(folder);
    cases.append({QStringLiteral("folder.mp4"), folder});
    // Only the path is listed; nothing is created at it.
    cases.append({QStringLiteral("missing.mp4"), QDir(damagedDirectory()).filePath(QStringLiteral("missing.mp4"))});
    return cases;
}

} // namespace DamagedMedia
