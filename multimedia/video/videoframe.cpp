#include "videoframe.h"

#include <QtCore/QVector>
#include <QtCore/QtGlobal>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <vector>

namespace Korvo {

namespace {

// The engine's converters write whole vectors: lines start aligned.
constexpr int pitchAlignment = 32;

std::atomic<VideoFrame::AllocationFault> allocationFault{nullptr};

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

int VideoFrameFormat::bytes() const
{
    qint64 total = 0;
    for (int plane = 0; plane < planeCount; ++plane)
        total += qint64(pitches[plane]) * lines[plane];
    return total > std::numeric_limits<int>::max() / 2 ? -1 : int(total);
}

bool VideoFrameFormat::sameLayout(const VideoFrameFormat &other) const
{
    return size == other.size && std::memcmp(pitches, other.pitches, sizeof(pitches)) == 0
        && std::memcmp(lines, other.lines, sizeof(lines)) == 0;
}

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
    const AllocationFault fault = allocationFault.load();
    if (fault && fault(bytes))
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

void VideoFrame::setAllocationFault(AllocationFault fault)
{
    allocationFault.store(fault);
}

namespace {

// Where the compiler can pick the widest vector unit at run time (GCC's
// function clones on ELF platforms), the hot loops get an AVX2 version too:
// the baseline x86-64 build only has SSE2.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__ELF__)
#define KORVO_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KORVO_VECTOR_CLONES
#endif

// The shader's matrix for bytes (0 to 255), the rounding folded into the
// offsets.
struct Coefficients
{
    float luma, redV, greenU, greenV, blueU, red0, green0, blue0;
};

// What one chroma sample adds to red, green and blue, for a row of pixels.
struct ChromaRow
{
    std::vector<float> red, green, blue;

    void resize(int width)
    {
        red.resize(size_t(width));
        green.resize(size_t(width));
        blue.resize(size_t(width));
    }
};

// Straight loops over arrays with no branches, so that the compiler turns
// them into vector code: most of a picture's cost is here.
KORVO_VECTOR_CLONES void chromaTerms(const uchar *u, const uchar *v, int count, const Coefficients &c, ChromaRow *row)
{
    // Locals and unaliased pointers: nothing is reloaded inside the loop.
    const float redV = c.redV, greenU = c.greenU, greenV = c.greenV, blueU = c.blueU;
    const float red0 = c.red0, green0 = c.green0, blue0 = c.blue0;
    float *__restrict red = row->red.data();
    float *__restrict green = row->green.data();
    float *__restrict blue = row->blue.data();
    for (int x = 0; x < count; ++x) {
        const float cu = u[x];
        const float cv = v[x];
        red[x] = redV * cv + red0;
        green[x] = greenU * cu + greenV * cv + green0;
        blue[x] = blueU * cu + blue0;
    }
}

// Each chroma term twice, for the two columns that share a sample.
void widenChroma(const ChromaRow &half, int width, ChromaRow *full)
{
    const float *sources[] = {half.red.data(), half.green.data(), half.blue.data()};
    float *targets[] = {full->red.data(), full->green.data(), full->blue.data()};
    for (int channel = 0; channel < 3; ++channel) {
        const float *source = sources[channel];
        float *target = targets[channel];
        for (int x = 0; x < width / 2; ++x) {
            target[2 * x] = source[x];
            target[2 * x + 1] = source[x];
        }
        if (width % 2)
            target[width - 1] = source[width / 2];
    }
}

// Through a signed integer: the conversion that vector code has.
inline uint channel(float value)
{
    return uint(int(std::min(std::max(value, 0.0f), 255.0f)));
}

template<typename Luma>
KORVO_VECTOR_CLONES void convertRow(const Luma *luma, const ChromaRow &chroma, int width, float scale,
                                    QRgb *__restrict out)
{
    const float *__restrict red = chroma.red.data();
    const float *__restrict green = chroma.green.data();
    const float *__restrict blue = chroma.blue.data();
    for (int x = 0; x < width; ++x) {
        const float l = scale * float(luma[x]);
        out[x] = 0xff000000u | channel(l + red[x]) << 16 | channel(l + green[x]) << 8 | channel(l + blue[x]);
    }
}

// One line between two source lines, `down` of the way to the lower one.
KORVO_VECTOR_CLONES void blendLines(const uchar *top, const uchar *bottom, int width, float down,
                                    float *__restrict out)
{
    for (int x = 0; x < width; ++x)
        out[x] = float(top[x]) + down * (float(bottom[x]) - float(top[x]));
}

} // namespace

void VideoFrame::toImage(QImage *image, const QSize &size) const
{
    if (image->size() != size || image->format() != QImage::Format_RGB32 || !image->isDetached())
        *image = QImage(size, QImage::Format_RGB32);
    if (image->isNull() || !m_data)
        return;

    const QMatrix4x4 matrix = m_format.yuvToRgb();
    const Coefficients c{matrix(0, 0),
                         matrix(0, 2),
                         matrix(1, 1),
                         matrix(1, 2),
                         matrix(2, 1),
                         matrix(0, 3) * 255.0f + 0.5f,
                         matrix(1, 3) * 255.0f + 0.5f,
                         matrix(2, 3) * 255.0f + 0.5f};

    const QSize source = m_format.size;
    ChromaRow chroma;
    chroma.resize(size.width());
    if (size == source) {
        // Shown as it is: one luma sample per pixel; each chroma row serves
        // two lines, and each sample two columns.
        const int chromaWidth = m_format.planeWidth(1);
        ChromaRow half;
        half.resize(chromaWidth);
        for (int y = 0; y < size.height(); ++y) {
            if (y % 2 == 0) {
                chromaTerms(m_planes[1] + qint64(y / 2) * m_format.pitches[1],
                            m_planes[2] + qint64(y / 2) * m_format.pitches[2], chromaWidth, c, &half);
                widenChroma(half, size.width(), &chroma);
            }
            convertRow(m_planes[0] + qint64(y) * m_format.pitches[0], chroma, size.width(), c.luma,
                       reinterpret_cast<QRgb *>(image->scanLine(y)));
        }
        return;
    }

    // Luma sampled with linear filtering at the pixel centres, chroma at the
    // nearest sample: drawn at the size shown, nothing is scaled again.
    // Vertically over whole source lines first (vector code), then across.
    constexpr int fraction = 8;
    const auto position = [](int index, int from, int to) {
        const qint64 scaled = ((2 * qint64(index) + 1) * from * (1 << fraction)) / (2 * qint64(to)) - (1 << fraction) / 2;
        return int(qBound<qint64>(0, scaled, qint64(from - 1) << fraction));
    };
    const int width = size.width();
    const size_t columns = size_t(width);
    std::vector<int> left(columns), right(columns), chromaColumn(columns);
    std::vector<float> across(columns);
    for (int x = 0; x < width; ++x) {
        const int column = position(x, source.width(), width);
        left[size_t(x)] = column >> fraction;
        right[size_t(x)] = qMin(left[size_t(x)] + 1, source.width() - 1);
        across[size_t(x)] = float(column & ((1 << fraction) - 1)) / (1 << fraction);
        chromaColumn[size_t(x)] = qMin((column + (1 << (fraction - 1))) >> (fraction + 1), m_format.planeWidth(1) - 1);
    }

    std::vector<float> blended(static_cast<size_t>(source.width()));
    std::vector<float> luma(columns);
    std::vector<uchar> u(columns), v(columns);
    int lastChromaRow = -1;
    for (int y = 0; y < size.height(); ++y) {
        const int row = position(y, source.height(), size.height());
        const int top = row >> fraction;
        const int bottom = qMin(top + 1, source.height() - 1);
        const float down = float(row & ((1 << fraction) - 1)) / (1 << fraction);
        const uchar *topLine = m_planes[0] + qint64(top) * m_format.pitches[0];
        const uchar *bottomLine = m_planes[0] + qint64(bottom) * m_format.pitches[0];
        blendLines(topLine, bottomLine, source.width(), down, blended.data());
        const float *blend = blended.data();
        for (int x = 0; x < width; ++x) {
            const float a = blend[left[size_t(x)]];
            const float b = blend[right[size_t(x)]];
            luma[size_t(x)] = a + across[size_t(x)] * (b - a);
        }

        const int chromaRow = qMin((row + (1 << (fraction - 1))) >> (fraction + 1), m_format.lines[1] - 1);
        if (chromaRow != lastChromaRow) {
            lastChromaRow = chromaRow;
            const uchar *uLine = m_planes[1] + qint64(chromaRow) * m_format.pitches[1];
            const uchar *vLine = m_planes[2] + qint64(chromaRow) * m_format.pitches[2];
            for (int x = 0; x < width; ++x) {
                u[size_t(x)] = uLine[chromaColumn[size_t(x)]];
                v[size_t(x)] = vLine[chromaColumn[size_t(x)]];
            }
            chromaTerms(u.data(), v.data(), width, c, &chroma);
        }
        convertRow(luma.data(), chroma, width, c.luma, reinterpret_cast<QRgb *>(image->scanLine(y)));
    }
}

} // namespace Korvo
