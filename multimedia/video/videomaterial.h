#ifndef KORVO_VIDEOMATERIAL_H
#define KORVO_VIDEOMATERIAL_H

#include "videoframe.h"

#include <QtCore/QSharedPointer>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QVector4D>
#include <QtQuick/QSGMaterial>

#include <functional>

namespace Korvo {

// A planar YUV picture as three single-channel textures, converted to RGB by
// VideoMaterialShader. The picture handed over during the scene graph's sync
// is uploaded on the render thread, the next time the material is drawn; the
// buffer is let go as soon as its planes are in the textures.
class VideoMaterial : public QSGMaterial
{
public:
    VideoMaterial();
    ~VideoMaterial() override;

    QSGMaterialType *type() const override;
    QSGMaterialShader *createShader() const override;
    int compare(const QSGMaterial *other) const override;

    // Scene graph sync.
    void setFrame(const QSharedPointer<VideoFrame> &frame);
    void setOpacity(qreal opacity);
    // Called with each picture that reaches its textures (render thread).
    void setShownCallback(std::function<void()> callback) { m_shown = std::move(callback); }

    // Render thread: uploads a waiting picture and binds the textures to
    // units 0 (Y), 1 (U) and 2 (V).
    void bind();

    const QMatrix4x4 &colorMatrix() const { return m_colorMatrix; }
    // Per plane kind (luma, chroma): the share of a texture's width that
    // holds pixels, and the largest coordinate that samples only those.
    const QVector4D &planeScale() const { return m_planeScale; }

private:
    void upload(const VideoFrame &frame);

    QSharedPointer<VideoFrame> m_frame;
    std::function<void()> m_shown;
    GLuint m_textures[3] = {};
    QSize m_textureSizes[3];
    QMatrix4x4 m_colorMatrix;
    QVector4D m_planeScale = QVector4D(1, 1, 1, 1);
};

} // namespace Korvo

#endif // KORVO_VIDEOMATERIAL_H
