/*
 * Ties one rectangle's geometry to a VideoMaterial and marks as dirty only what a call changed.
 * Both are members of the node, which is why no ownership flag is set for them.
 */
#include "videonode.h"

namespace Korvo {

VideoNode::VideoNode()
    : m_geometry(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4)
{
    m_geometry.setDrawingMode(QSGGeometry::DrawTriangleStrip);
    setGeometry(&m_geometry);
    setMaterial(&m_material);
}

void VideoNode::setFrame(const QSharedPointer<VideoFrame> &frame)
{
    // The material object stays the same, so only the dirty mark tells the renderer of the new
    // picture.
    m_material.setFrame(frame);
    markDirty(DirtyMaterial);
}

void VideoNode::setRect(const QRectF &rect, const QRectF &sourceRect)
{
    if (rect == m_rect && sourceRect == m_sourceRect)
        return;
    m_rect = rect;
    m_sourceRect = sourceRect;
    QSGGeometry::updateTexturedRectGeometry(&m_geometry, rect, sourceRect);
    markDirty(DirtyGeometry);
}

void VideoNode::setOpacity(qreal opacity)
{
    const bool blending = m_material.flags() & QSGMaterial::Blending;
    m_material.setOpacity(opacity);
    // The opacity value itself reaches the shader through the render state; only a switch between
    // opaque and blended drawing concerns the material.
    if (blending != bool(m_material.flags() & QSGMaterial::Blending))
        markDirty(DirtyMaterial);
}

void VideoNode::setShownCallback(std::function<void()> callback)
{
    m_material.setShownCallback(std::move(callback));
}

} // namespace Korvo
