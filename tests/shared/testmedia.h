#ifndef ORVELLA_TESTMEDIA_H
#define ORVELLA_TESTMEDIA_H

#include <QtCore/QList>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Test media made on demand with ffmpeg and cached under the build tree, so
// a test run needs no downloaded fixtures.
namespace TestMedia {

// Directory that holds the generated files.
QString dataDirectory();

// Returns the path of `fileName` in the data directory, running ffmpeg with
// `arguments` (the output path is appended) when the file does not exist yet.
// Returns an empty string and logs ffmpeg's output on failure.
QString ensure(const QString &fileName, const QStringList &ffmpegArguments);

// A 5-second 320x240 H.264/AAC MP4 with the title "Test Clip" and a 440 Hz tone.
QString clip();

// A 5-second 440 Hz tone, audio only (Ogg Vorbis), titled "Tone".
QString tone();

// A 1920x1080 H.264 clip of `seconds` length at `fps` frames per second.
QString largeClip(int seconds = 2, int fps = 25);

// The folder of a six-second HLS stream of one-second segments (its
// "index.m3u8" and "segment0.ts"...), made by ffmpeg's hls muxer; `live`
// leaves out the end of the list, as a live stream does. Empty on failure.
QString hlsStream(bool live);

// A 12-second 320x240 H.264 clip (its pictures tell their time) in
// `container` ("mkv" or "mp4") with three named chapters, listed by
// chapterNames() and starting at chapterStarts() (milliseconds).
QString chapterClip(const QString &container);
QStringList chapterNames();
QList<qint64> chapterStarts();

// A 10-second 320x240 H.264 clip, 25 pictures a second and a key frame
// every second, whose pictures tell their own index, modulo 256: the
// picture is eight columns 40 pixels wide, column b white when bit b of the
// index is set and black otherwise.
QString indexCodedClip();
// The index read from the luma of a picture of that clip, -1 when a column
// is neither white nor black.
int pictureIndex(const uchar *luma, int pitch, int width, int height);

// `seconds` of a grey bar 1/8 of the width wide sweeping across a black
// picture of `size`, 50 pictures a second. Interlaced: each frame holds two
// of those pictures, one per field, top field first, and is flagged so
// (25 frames a second); otherwise progressive at 25 pictures a second.
QString sweepClip(const QSize &size, int seconds, bool interlaced);

} // namespace TestMedia

#endif // ORVELLA_TESTMEDIA_H
