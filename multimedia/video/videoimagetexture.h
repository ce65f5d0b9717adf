#ifndef KORVO_VIDEOIMAGETEXTURE_H
#define KORVO_VIDEOIMAGETEXTURE_H

#include <QtGui/QImage>
#include <QtGui/QOpenGLFunctions>
#include <QtQuick/QSGTexture>

namespace Korvo {

// A converted picture on OpenGL: one texture for the whole stream, written
// in place with each new picture rather than made anew, and the image let go
// once uploaded, so that the next picture is converted into the same memory.
class VideoImageTexture : public QSGTexture
{
    Q_OBJECT

public:
    VideoImageTexture();
    ~VideoImageTexture() override;

    // Scene graph sync: the picture to upload at the next bind.
    void setImage(const QImage &image);

    int textureId() const override;
    QSize textureSize() const override { return m_size; }
    bool hasAlphaChannel() const override { return false; }
    bool hasMipmaps() const override { return false; }
    // Render thread.
    void bind() override;

private:
    QImage m_pending;
    QSize m_size;
    QSize m_allocated;
    mutable GLuint m_texture = 0;
};

} // namespace Korvo

#endif // KORVO_VIDEOIMAGETEXTURE_H
