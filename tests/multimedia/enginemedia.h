#ifndef ORVELLA_ENGINEMEDIA_H
#define ORVELLA_ENGINEMEDIA_H

#include "testmedia.h"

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

#endif // ORVELLA_ENGINEMEDIA_H
