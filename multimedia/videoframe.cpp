#include "videoframe.h"

#include <QtCore/QtGlobal>

#include <cstring>
#include <limits>

namespace Korvo {

namespace {

// The engine's converters write whole vectors: lines start aligned.
constexpr int pitchAlignment = 32;

int aligned(int value)
{
    return (value + pitchAlignment - 1) / pitchAlignment * pitchAlignment;
}

} // namespace

int VideoFrameFormat::planeWidth(int plane) const
{
    if (pixelFormat == Yuv420P && plane > 0)
        return (size.width() + 1) / 2;
    return size.width();
}

int VideoFrameFormat::bytes() const
{
    qint64 total = 0;
    for (int plane = 0; plane < planeCount; ++plane)
        total += qint64(pitches[plane]) * lines[plane];
    return total > std::numeric_limits<int>::max() / 2 ? -1 : int(total);
}

bool VideoFrameFormat::sameLayout(const VideoFrameFormat &other) const
{
    return pixelFormat == other.pixelFormat && size == other.size && planeCount == other.planeCount
        && std::memcmp(pitches, other.pitches, sizeof(pitches)) == 0
        && std::memcmp(lines, other.lines, sizeof(lines)) == 0;
}

void VideoFrameFormat::computeLayout()
{
    std::memset(pitches, 0, sizeof(pitches));
    std::memset(lines, 0, sizeof(lines));
    switch (pixelFormat) {
    case Yuv420P:
        planeCount = 3;
        pitches[0] = aligned(size.width());
        lines[0] = size.height();
        pitches[1] = pitches[2] = aligned((size.width() + 1) / 2);
        lines[1] = lines[2] = (size.height() + 1) / 2;
        break;
    case Bgra32:
        planeCount = 1;
        pitches[0] = aligned(size.width() * 4);
        lines[0] = size.height();
        break;
    }
}

QMatrix4x4 VideoFrameFormat::yuvToRgb() const
{
    // From the luma weights of red and blue; the green row follows from
    // Y = Kr R + Kg G + Kb B.
    const float kr = colorSpace == Bt709 ? 0.2126f : 0.299f;
    const float kb = colorSpace == Bt709 ? 0.0722f : 0.114f;
    const float kg = 1.0f - kr - kb;
    // Limited range: Y from 16 to 235, U and V from 16 to 240 (of 255).
    const float yScale = fullRange ? 1.0f : 255.0f / 219.0f;
    const float cScale = fullRange ? 1.0f : 255.0f / 224.0f;
    const float yOffset = fullRange ? 0.0f : 16.0f / 255.0f;
    const float cOffset = 128.0f / 255.0f;

    const float rv = 2.0f * (1.0f - kr) * cScale;
    const float gu = -2.0f * kb * (1.0f - kb) / kg * cScale;
    const float gv = -2.0f * kr * (1.0f - kr) / kg * cScale;
    const float bu = 2.0f * (1.0f - kb) * cScale;
    const float yBase = -yOffset * yScale;

    return QMatrix4x4(yScale, 0.0f, rv, yBase - rv * cOffset,
                      yScale, gu, gv, yBase - (gu + gv) * cOffset,
                      yScale, bu, 0.0f, yBase - bu * cOffset,
                      0.0f, 0.0f, 0.0f, 1.0f);
}

VideoFrame::VideoFrame(const VideoFrameFormat &format)
    : m_format(format)
{
    const int bytes = format.bytes();
    if (!format.isValid() || bytes <= 0)
        return;
    // A little room past the end: the engine's vector code may read a few
    // bytes beyond the last line.
    m_data = static_cast<uchar *>(qMallocAligned(size_t(bytes) + 64, 64));
    if (!m_data)
        return;
    uchar *plane = m_data;
    for (int index = 0; index < format.planeCount; ++index) {
        m_planes[index] = plane;
        plane += qint64(format.pitches[index]) * format.lines[index];
    }
}

VideoFrame::~VideoFrame()
{
    qFreeAligned(m_data);
}

} // namespace Korvo
