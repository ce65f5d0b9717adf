#ifndef KORVO_VIDEONODE_H
#define KORVO_VIDEONODE_H

#include "videomaterial.h"

#include <QtQuick/QSGGeometryNode>

namespace Korvo {

// A planar YUV picture on the scene graph: one textured rectangle drawn with
// VideoMaterial.
class VideoNode : public QSGGeometryNode
{
public:
    VideoNode();

    // Scene graph sync: the picture to show from the next frame on.
    void setFrame(const QSharedPointer<VideoFrame> &frame);
    void setRect(const QRectF &rect);
    void setOpacity(qreal opacity);
    void setShownCallback(std::function<void()> callback);

private:
    QSGGeometry m_geometry;
    VideoMaterial m_material;
    QRectF m_rect;
};

} // namespace Korvo

#endif // KORVO_VIDEONODE_H
