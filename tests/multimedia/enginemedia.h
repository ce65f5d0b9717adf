#ifndef ORVELLA_ENGINEMEDIA_H
#define ORVELLA_ENGINEMEDIA_H

#include "testmedia.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMetaType>
#include <QtGui/QColor>

// Media the engine tests need beside the shared clip and tone.
namespace EngineMedia {

// 12 s 320x240 H.264/AAC MP4 titled "Long Clip", a key frame every second.
inline QString longClip()
{
    return TestMedia::ensure(
        QStringLiteral("long-12s.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=size=320x240:rate=25:duration=12"), QStringLiteral("-f"),
         QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("sine=frequency=440:sample_rate=48000:duration=12"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("25"), QStringLiteral("-pix_fmt"),
         QStringLiteral("yuv420p"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
         QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"),
         QStringLiteral("-metadata"), QStringLiteral("title=Long Clip")});
}

// 1 s 160x120 clip titled "Short Clip", for tests that wait for the end.
inline QString shortClip()
{
    return TestMedia::ensure(
        QStringLiteral("short-1s.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=size=160x120:rate=25:duration=1"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-metadata"),
         QStringLiteral("title=Short Clip")});
}

// The 5 s clip as an MPEG transport stream, to be fed through a pipe.
inline QString transportStream()
{
    return TestMedia::ensure(
        QStringLiteral("clip.ts"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("testsrc=size=320x240:rate=25:duration=5"), QStringLiteral("-c:v"),
         QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast"), QStringLiteral("-f"),
         QStringLiteral("mpegts")});
}

// 10 s 320x240 H.264 clip without sound whose pictures tell their time:
// during second n every pixel is timeColour(n), but for a 16x16 mark in the
// top right corner that flips with every picture, so that no two pictures in
// a row are alike. A key frame every second.
inline QString timeCodedClip()
{
    return TestMedia::ensure(
        QStringLiteral("time-coded-flipping-10s.mp4"),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=black:size=320x240:rate=25:duration=10,"
                        "geq=r='if(gte(X,304)*lt(Y,16),255*mod(N,2),25*floor(T))'"
                        ":g='if(gte(X,304)*lt(Y,16),255*mod(N,2),255-25*floor(T))':b='128'"),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-g"), QStringLiteral("25"),
         QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-preset"),
         QStringLiteral("ultrafast"), QStringLiteral("-metadata"), QStringLiteral("title=Time Coded")});
}

// How a clip is told to be turned for display: by the older "rotate" tag, or
// by a display matrix alone (as phones write it). Both end up as the file's
// display matrix; the second comes to ffmpeg without the tag.
enum class Turn {
    RotateTag,
    DisplayMatrix
};

// 3 s of a white picture stored 640x360 (or 480x360 with pixels 4:3 wide),
// with a red 80x80 square in its top left corner as stored, H.264, turned
// `degrees` for display (0, 90, 180 or 270; which way is ffmpeg's to say,
// see turnedClipAsShown()).
inline QString turnedClip(int degrees, Turn turn = Turn::RotateTag, bool anamorphic = false)
{
    const QString shape = anamorphic ? QStringLiteral("480x360-4_3") : QStringLiteral("640x360");
    const QString stored = TestMedia::ensure(
        QStringLiteral("unturned-%1.mp4").arg(shape),
        {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
         QStringLiteral("color=c=white:s=%1:r=25:d=3").arg(anamorphic ? QStringLiteral("480x360") : QStringLiteral("640x360")),
         QStringLiteral("-vf"),
         QStringLiteral("drawbox=x=0:y=0:w=80:h=80:color=red:t=fill,setsar=%1")
             .arg(anamorphic ? QStringLiteral("4/3") : QStringLiteral("1")),
         QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"),
         QStringLiteral("-preset"), QStringLiteral("ultrafast")});
    if (stored.isEmpty())
        return QString();
    // The tag only reaches the file when the stream is copied.
    const QString tagged = TestMedia::ensure(
        QStringLiteral("turned-%1-%2-tag.mp4").arg(degrees).arg(shape),
        {QStringLiteral("-i"), stored, QStringLiteral("-c"), QStringLiteral("copy"),
         QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=%1").arg(degrees)});
    if (turn == Turn::RotateTag || tagged.isEmpty())
        return tagged;
    // Read back, the turn is a display matrix and no tag; so it is written
    // again, into a QuickTime file.
    return TestMedia::ensure(QStringLiteral("turned-%1-%2-matrix.mov").arg(degrees).arg(shape),
                             {QStringLiteral("-i"), tagged, QStringLiteral("-c"), QStringLiteral("copy")});
}

// 4 s of white crossed by a grey column from 1/4 to 5/16 of the width and a
// grey row from 1/4 to 5/16 of the height, stored at `size` in a transport
// stream, as a television recording has it: its display aspect ratio
// (`displayAspect`, "16/9") is in the video stream alone, where only the
// decoder reads it. `codec` is "mpeg2video" or "libx264"; a key frame
// every 12 pictures, as broadcasts have them.
inline QString crossStream(const QString &codec, const QSize &size, const QString &displayAspect)
{
    QStringList coding{QStringLiteral("-c:v"), codec};
    if (codec == QLatin1String("libx264"))
        coding << QStringLiteral("-preset") << QStringLiteral("ultrafast") << QStringLiteral("-g")
               << QStringLiteral("12");
    else
        coding << QStringLiteral("-q:v") << QStringLiteral("2");
    return TestMedia::ensure(
        QStringLiteral("broadcast-cross-%1-%2x%3-%4.ts")
            .arg(codec)
            .arg(size.width())
            .arg(size.height())
            .arg(QString(displayAspect).replace(QLatin1Char('/'), QLatin1Char('_'))),
        QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                    QStringLiteral("color=c=white:s=%1x%2:r=25:d=4,"
                                   "drawbox=x=iw/4:y=0:w=iw/16:h=ih:c=0x808080:t=fill,"
                                   "drawbox=x=0:y=ih/4:w=iw:h=ih/16:c=0x808080:t=fill,setdar=%3")
                        .arg(size.width())
                        .arg(size.height())
                        .arg(displayAspect)}
            + coding + QStringList{QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-f"),
                                   QStringLiteral("mpegts")});
}

// The first picture of `clip` as ffmpeg shows it, turned upright by
// ffmpeg's own reading of the display matrix, as a PNG.
inline QString pictureAsShown(const QString &clip)
{
    return TestMedia::ensure(QFileInfo(clip).completeBaseName() + QStringLiteral("-as-shown.png"),
                             {QStringLiteral("-i"), clip, QStringLiteral("-frames:v"), QStringLiteral("1")});
}

inline QColor timeColour(int second)
{
    return QColor(25 * second, 255 - 25 * second, 128);
}

// Colours survive the clip's lossy coding within a few steps.
inline bool nearColour(const QColor &actual, const QColor &expected, int tolerance = 12)
{
    return qAbs(actual.red() - expected.red()) <= tolerance && qAbs(actual.green() - expected.green()) <= tolerance
        && qAbs(actual.blue() - expected.blue()) <= tolerance;
}

} // namespace EngineMedia

Q_DECLARE_METATYPE(EngineMedia::Turn)

#endif // ORVELLA_ENGINEMEDIA_H
