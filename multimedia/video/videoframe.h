#ifndef KORVO_VIDEOFRAME_H
#define KORVO_VIDEOFRAME_H

#include <QtCore/QSize>
#include <QtGui/QImage>
#include <QtGui/QMatrix4x4>

namespace Korvo {

// What the engine was asked to write, and how to show it: always planar
// YUV 4:2:0 (I420), Y at full size, U and V at half width and height
// (rounded up), so that no conversion to RGB runs before the picture is
// drawn.
struct VideoFrameFormat
{
    enum ColorSpace {
        Bt601,
        Bt709
    };

    // The picture's size in the buffer.
    QSize size;
    // The size the picture is shown at: the source's size with its sample
    // aspect ratio applied. Only its aspect ratio matters for drawing.
    QSize displaySize;
    // The buffer the engine proposed for it, and whether its sample aspect
    // ratio was known then; when not, the decoder tells it later.
    QSize proposedSize;
    bool sampleAspectKnown = true;
    ColorSpace colorSpace = Bt601;
    bool fullRange = false;
    static constexpr int planeCount = 3;
    int pitches[3] = {};
    int lines[3] = {};
    // Changes with every new format, so that buffers of an older one are
    // never handed to the engine again.
    quint64 serial = 0;
    // Changes with every format the engine gives, even one that keeps the
    // buffers (and the serial) of the one before.
    quint64 generation = 0;

    bool isValid() const { return size.width() > 0 && size.height() > 0; }
    // Width of a plane in pixels (not its pitch).
    int planeWidth(int plane) const;
    int bytes() const;
    bool sameLayout(const VideoFrameFormat &other) const;

    // Maps (Y, U, V, 1), each read as 0 to 1, to (R, G, B, 1).
    QMatrix4x4 yuvToRgb() const;

    // Sets the pitches and lines for `size`.
    void computeLayout();
};

// One picture buffer: the engine decodes into it, the scene graph reads it.
// It belongs to a VideoFramePool while nobody else holds it.
class VideoFrame
{
public:
    explicit VideoFrame(const VideoFrameFormat &format);
    ~VideoFrame();

    bool isNull() const { return !m_data; }
    const VideoFrameFormat &format() const { return m_format; }
    uchar *plane(int index) { return m_planes[index]; }
    const uchar *constPlane(int index) const { return m_planes[index]; }

    // The picture in RGB at `size`, for drawing without OpenGL, with the
    // same matrix and range as the shader and linear filtering of the luma:
    // written into `image` when it is detached and of that size, else into a
    // new one.
    void toImage(QImage *image, const QSize &size) const;

    // The engine's count of displayed pictures when this one was displayed.
    quint64 sequence = 0;

    // Tests only: decides, before each picture buffer of `bytes` is asked
    // for, whether its allocation fails; null (the default) for never.
    using AllocationFault = bool (*)(qint64 bytes);
    static void setAllocationFault(AllocationFault fault);

private:
    Q_DISABLE_COPY(VideoFrame)

    VideoFrameFormat m_format;
    uchar *m_data = nullptr;
    uchar *m_planes[3] = {};
};

} // namespace Korvo

#endif // KORVO_VIDEOFRAME_H
