/*
 * Lays out, stores and converts planar YUV pictures whose two chroma planes have half the luma's
 * width and height. computeLayout() fills in the pitches and lines, bytes() adds them up, and the
 * frame's constructor cuts one block into planes by the same numbers. toImage() paints a frame
 * into a 32-bit RGB image on the CPU, with the matrix of yuvToRgb() turned into integers. A frame
 * that got no memory paints nothing.
 */
#include "videoframe.h"

#include <QtCore/QVector>
#include <QtCore/QtGlobal>

#include <cstring>
#include <limits>

namespace Korvo {

namespace {

// The engine's converters write whole vectors: lines start aligned.
constexpr int pitchAlignment = 32;

// Rounds up to a multiple of 32 and leaves a multiple as it is: 33 becomes 64, 64 stays 64.
int aligned(int value)
{
    return (value + pitchAlignment - 1) / pitchAlignment * pitchAlignment;
}

} // namespace

int VideoFrameFormat::planeWidth(int plane) const
{
    if (plane > 0)
        return (size.width() + 1) / 2;
    return size.width();
}

// Summed in 64 bits, so that a huge size cannot wrap before the test. Above half of int's range
// the answer is -1, for which the frame's constructor allocates nothing. Three planes of 1920 x
// 1080 give 2073600 + 2 * 518400 = 3110400.
int VideoFrameFormat::bytes() const
{
    qint64 total = 0;
    for (int plane = 0; plane < planeCount; ++plane)
        total += qint64(pitches[plane]) * lines[plane];
    return total > std::numeric_limits<int>::max() / 2 ? -1 : int(total);
}

// Colour space and range are left out: they change what the samples mean, not where they lie.
bool VideoFrameFormat::sameLayout(const VideoFrameFormat &other) const
{
    return size == other.size && std::memcmp(pitches, other.pitches, sizeof(pitches)) == 0
        && std::memcmp(lines, other.lines, sizeof(lines)) == 0;
}

// A width of 1366 gets a luma pitch of 1376, and its 683 chroma samples one of 704. Half the luma
// pitch, 688, would not be a multiple of 32.
void VideoFrameFormat::computeLayout()
{
    pitches[0] = aligned(size.width());
    lines[0] = size.height();
    pitches[1] = pitches[2] = aligned((size.width() + 1) / 2);
    lines[1] = lines[2] = (size.height() + 1) / 2;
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

    // Rows for red, green and blue, applied to (Y, U, V, 1) with samples from 0 to 1; the offsets
    // are folded into the fourth column. In limited range Y = 16/255 with neutral chroma gives 0,
    // and Y = 235/255 gives 1.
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
    // The planes follow one another without gaps. With pitches from computeLayout() each starts on
    // a multiple of 32, since the block starts on one of 64.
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

void VideoFrame::toImage(QImage *image, const QSize &size) const
{
    // The caller's image is painted over when it fits. One that shares its pixels is replaced,
    // because scanLine() would first copy pixels that are about to be overwritten.
    if (image->size() != size || image->format() != QImage::Format_RGB32 || !image->isDetached())
        *image = QImage(size, QImage::Format_RGB32);
    if (image->isNull() || !m_data)
        return;

    // The shader's matrix in fixed point.
    constexpr int shift = 16;
    constexpr float unit = 1 << shift;
    const QMatrix4x4 matrix = m_format.yuvToRgb();
    const int luma = qRound(matrix(0, 0) * unit);
    const int redV = qRound(matrix(0, 2) * unit);
    const int greenU = qRound(matrix(1, 1) * unit);
    const int greenV = qRound(matrix(1, 2) * unit);
    const int blueU = qRound(matrix(2, 1) * unit);
    // The matrix expects samples from 0 to 1 but the loops use 0 to 255, so the offsets are
    // multiplied by 255. The added half unit makes the later shift round to the nearest value.
    const int red0 = qRound(matrix(0, 3) * 255.0f * unit + unit / 2);
    const int green0 = qRound(matrix(1, 3) * 255.0f * unit + unit / 2);
    const int blue0 = qRound(matrix(2, 3) * 255.0f * unit + unit / 2);
    const auto clamp = [](int value) { return uint(qBound(0, value >> shift, 255)); };

    const QSize source = m_format.size;
    if (size == source) {
        // Shown as it is: one luma sample per pixel, one chroma sample per
        // two columns.
        for (int y = 0; y < size.height(); ++y) {
            const uchar *yLine = m_planes[0] + qint64(y) * m_format.pitches[0];
            const uchar *uLine = m_planes[1] + qint64(y / 2) * m_format.pitches[1];
            const uchar *vLine = m_planes[2] + qint64(y / 2) * m_format.pitches[2];
            auto *out = reinterpret_cast<QRgb *>(image->scanLine(y));
            for (int x = 0; x < size.width(); x += 2) {
                const int u = uLine[x / 2];
                const int v = vLine[x / 2];
                const int red = redV * v + red0;
                const int green = greenU * u + greenV * v + green0;
                const int blue = blueU * u + blue0;
                // The chroma terms serve two columns; with an odd width the last pass has one.
                for (int column = x; column < qMin(x + 2, size.width()); ++column) {
                    const int l = luma * yLine[column];
                    out[column] = 0xff000000u | clamp(l + red) << 16 | clamp(l + green) << 8 | clamp(l + blue);
                }
            }
        }
        return;
    }

    // Luma sampled with linear filtering at the pixel centres, chroma at the
    // nearest sample: drawn at the size shown, nothing is scaled again.
    constexpr int fraction = 8;
    // Source position of an output pixel's centre in 1/256 samples, held within the picture. From
    // 4 samples to 2 pixels, pixel 0 lands at 128 (sample 0.5) and pixel 1 at 640 (sample 2.5).
    const auto position = [](int index, int from, int to) {
        const qint64 scaled = ((2 * qint64(index) + 1) * from * (1 << fraction)) / (2 * qint64(to)) - (1 << fraction) / 2;
        return int(qBound<qint64>(0, scaled, qint64(from - 1) << fraction));
    };
    struct Column
    {
        int left;
        int right;
        int across;
        int chroma;
    };
    QVector<Column> columns(size.width());
    for (int x = 0; x < size.width(); ++x) {
        const int column = position(x, source.width(), size.width());
        const int left = column >> fraction;
        // At the last column `right` equals `left`, so nothing past the line is read. A chroma
        // sample covers two luma columns: position 640 gives (640 + 128) >> 9 = 1.
        columns[x] = Column{left, qMin(left + 1, source.width() - 1), column & ((1 << fraction) - 1),
                            qMin((column + (1 << (fraction - 1))) >> (fraction + 1), m_format.planeWidth(1) - 1)};
    }

    for (int y = 0; y < size.height(); ++y) {
        const int row = position(y, source.height(), size.height());
        const int top = row >> fraction;
        const int bottom = qMin(top + 1, source.height() - 1);
        const int down = row & ((1 << fraction) - 1);
        const uchar *topLine = m_planes[0] + qint64(top) * m_format.pitches[0];
        const uchar *bottomLine = m_planes[0] + qint64(bottom) * m_format.pitches[0];
        const int chromaRow = qMin((row + (1 << (fraction - 1))) >> (fraction + 1), m_format.lines[1] - 1);
        const uchar *uLine = m_planes[1] + qint64(chromaRow) * m_format.pitches[1];
        const uchar *vLine = m_planes[2] + qint64(chromaRow) * m_format.pitches[2];
        auto *out = reinterpret_cast<QRgb *>(image->scanLine(y));
        const Column *column = columns.constData();
        for (int x = 0; x < size.width(); ++x, ++column) {
            // Vertical first, then horizontal: 8 bits of weight each.
            const int leftLevel = topLine[column->left] * ((1 << fraction) - down) + bottomLine[column->left] * down;
            const int rightLevel = topLine[column->right] * ((1 << fraction) - down) + bottomLine[column->right] * down;
            // The two weights make 16 fraction bits. 4 are kept, because with all 16 the product
            // with `luma` would overflow an int. Levels 100 and 200 at equal weights give 2400,
            // which is 150 * 16.
            const int level = (leftLevel * ((1 << fraction) - column->across) + rightLevel * column->across) >> (2 * fraction - 4);
            const int l = (luma * level) >> 4;
            const int u = uLine[column->chroma];
            const int v = vLine[column->chroma];
            out[x] = 0xff000000u | clamp(l + redV * v + red0) << 16 | clamp(l + greenU * u + greenV * v + green0) << 8
                | clamp(l + blueU * u + blue0);
        }
    }
}

} // namespace Korvo
