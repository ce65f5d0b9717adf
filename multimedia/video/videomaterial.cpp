#include "videomaterial.h"
#include "videomaterialshader.h"

#include <QtCore/QtDebug>
#include <QtGui/QOpenGLContext>

#ifndef GL_RED
#define GL_RED 0x1903
#endif
#ifndef GL_R8
#define GL_R8 0x8229
#endif

namespace Korvo {

namespace {

// Single-channel textures: GL_LUMINANCE exists in OpenGL ES 2 and in
// desktop compatibility contexts; a desktop core profile only has GL_RED.
// The shader reads the red channel, which both fill.
void singleChannelFormat(GLint *internalFormat, GLenum *format)
{
    const QOpenGLContext *context = QOpenGLContext::currentContext();
    const bool core = context && !context->isOpenGLES()
        && context->format().profile() == QSurfaceFormat::CoreProfile;
    *internalFormat = core ? GL_R8 : GL_LUMINANCE;
    *format = core ? GL_RED : GL_LUMINANCE;
}

} // namespace

VideoMaterial::VideoMaterial()
{
    setFlag(Blending, false);
}

VideoMaterial::~VideoMaterial()
{
    if (!m_textures[0])
        return;
    if (QOpenGLContext *context = QOpenGLContext::currentContext())
        context->functions()->glDeleteTextures(3, m_textures);
    else
        qWarning("Video material: no OpenGL context, textures not deleted");
}

QSGMaterialType *VideoMaterial::type() const
{
    static QSGMaterialType planarYuv;
    return &planarYuv;
}

QSGMaterialShader *VideoMaterial::createShader() const
{
    return new VideoMaterialShader;
}

int VideoMaterial::compare(const QSGMaterial *other) const
{
    // Each picture has textures of its own: never batched with another.
    const auto *material = static_cast<const VideoMaterial *>(other);
    if (m_textures[0] != material->m_textures[0])
        return m_textures[0] < material->m_textures[0] ? -1 : 1;
    return this == other ? 0 : (this < other ? -1 : 1);
}

void VideoMaterial::setFrame(const QSharedPointer<VideoFrame> &frame)
{
    m_frame = frame;
    const VideoFrameFormat &format = frame->format();
    m_colorMatrix = format.yuvToRgb();
    const auto share = [&format](int plane) { return float(format.planeWidth(plane)) / format.pitches[plane]; };
    const auto last = [&format](int plane) {
        return (float(format.planeWidth(plane)) - 0.5f) / format.pitches[plane];
    };
    m_planeScale = QVector4D(share(0), share(1), last(0), last(1));
}

void VideoMaterial::setOpacity(qreal opacity)
{
    setFlag(Blending, opacity < 1.0);
}

void VideoMaterial::bind()
{
    QOpenGLFunctions *functions = QOpenGLContext::currentContext()->functions();
    if (!m_textures[0]) {
        functions->glGenTextures(3, m_textures);
        for (GLuint texture : m_textures) {
            functions->glBindTexture(GL_TEXTURE_2D, texture);
            functions->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            functions->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            functions->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            functions->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
    }
    if (m_frame) {
        upload(*m_frame);
        // The planes are in the textures: the buffer goes back to the pool.
        m_frame.reset();
        if (m_shown)
            m_shown();
    }
    for (int plane = 2; plane >= 0; --plane) {
        functions->glActiveTexture(GL_TEXTURE0 + GLenum(plane));
        functions->glBindTexture(GL_TEXTURE_2D, m_textures[plane]);
    }
}

void VideoMaterial::upload(const VideoFrame &frame)
{
    QOpenGLFunctions *functions = QOpenGLContext::currentContext()->functions();
    const VideoFrameFormat &format = frame.format();
    GLint internalFormat = 0;
    GLenum pixelFormat = 0;
    singleChannelFormat(&internalFormat, &pixelFormat);
    // Every pitch is a multiple of 32 bytes; ES 2 has no row length, so a
    // texture is as wide as its pitch and the shader samples its left part.
    functions->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    for (int plane = 0; plane < 3; ++plane) {
        const QSize size(format.pitches[plane], format.lines[plane]);
        functions->glActiveTexture(GL_TEXTURE0 + GLenum(plane));
        functions->glBindTexture(GL_TEXTURE_2D, m_textures[plane]);
        if (m_textureSizes[plane] != size) {
            functions->glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, size.width(), size.height(), 0,
                                    pixelFormat, GL_UNSIGNED_BYTE, frame.constPlane(plane));
            m_textureSizes[plane] = size;
        } else {
            functions->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width(), size.height(), pixelFormat,
                                       GL_UNSIGNED_BYTE, frame.constPlane(plane));
        }
    }
}

} // namespace Korvo
