/*
 * Keeps one OpenGL texture filled with the latest RGB picture. setImage() only stores the image
 * and its size; bind() does the upload, so of several images set between two binds only the last
 * reaches the texture. The texture name is generated on first need by textureId(), and generating,
 * uploading and deleting all need a current context.
 */
#include "videoimagetexture.h"

#include <QtCore/QtDebug>
#include <QtGui/QOpenGLContext>

#ifndef GL_BGRA
#define GL_BGRA 0x80E1
#endif

namespace Korvo {

VideoImageTexture::VideoImageTexture() = default;

VideoImageTexture::~VideoImageTexture()
{
    if (!m_texture)
        return;
    if (QOpenGLContext *context = QOpenGLContext::currentContext())
        context->functions()->glDeleteTextures(1, &m_texture);
    else
        qWarning("Video image texture: no OpenGL context, texture not deleted");
}

void VideoImageTexture::setImage(const QImage &image)
{
    m_pending = image;
    m_size = image.size();
}

int VideoImageTexture::textureId() const
{
    if (!m_texture) {
        if (QOpenGLContext *context = QOpenGLContext::currentContext())
            context->functions()->glGenTextures(1, &m_texture);
    }
    return int(m_texture);
}

void VideoImageTexture::bind()
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    QOpenGLFunctions *functions = context->functions();
    // Read before textureId() generates the name. A new texture has OpenGL's default filter, which
    // expects mipmaps, so updateBindOptions() must be forced to set its parameters once.
    const bool created = !m_texture;
    functions->glBindTexture(GL_TEXTURE_2D, GLuint(textureId()));
    if (!m_pending.isNull()) {
        // RGB32 is B, G, R, A in memory on a little-endian machine: uploaded
        // as it is where the context takes BGRA, converted otherwise.
        const bool bgra = Q_BYTE_ORDER == Q_LITTLE_ENDIAN
            && (!context->isOpenGLES() || context->hasExtension("GL_EXT_texture_format_BGRA8888"));
        const QImage pixels = bgra ? m_pending : m_pending.convertToFormat(QImage::Format_RGBA8888);
        const GLenum format = bgra ? GL_BGRA : GL_RGBA;
        // Both formats take 4 bytes a pixel, so rows fit this alignment at any width without
        // padding.
        functions->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        if (m_allocated != pixels.size()) {
            // OpenGL ES wants the internal format to equal the pixel format, hence BGRA for both;
            // desktop OpenGL stores RGBA and reorders the bytes itself.
            functions->glTexImage2D(GL_TEXTURE_2D, 0, bgra && context->isOpenGLES() ? GL_BGRA : GL_RGBA,
                                    pixels.width(), pixels.height(), 0, format, GL_UNSIGNED_BYTE,
                                    pixels.constBits());
            m_allocated = pixels.size();
        } else {
            functions->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, pixels.width(), pixels.height(), format,
                                       GL_UNSIGNED_BYTE, pixels.constBits());
        }
        // Uploaded: the image's memory is free for the next picture.
        m_pending = QImage();
    }
    updateBindOptions(created);
}

} // namespace Korvo
