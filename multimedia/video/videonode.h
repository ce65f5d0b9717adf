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
    // `sourceRect`: the part of the picture drawn, 0 to 1 each way.
    void setRect(const QRectF &rect, const QRectF &sourceRect = QRectF(0, 0, 1, 1));
    void setOpacity(qreal opacity);
    void setShownCallback(std::function<void()> callback);

private:
    QSGGeometry m_geometry;
    VideoMaterial m_material;
    QRectF m_rect;
    QRectF m_sourceRect;
};

} // namespace Korvo

#endif // KORVO_VIDEONODE_H
