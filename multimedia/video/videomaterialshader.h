#ifndef KORVO_VIDEOMATERIALSHADER_H
#define KORVO_VIDEOMATERIALSHADER_H

#include <QtQuick/QSGMaterialShader>

namespace Korvo {

// Draws a VideoMaterial: samples the three planes and converts YUV to RGB
// with the picture's matrix and range. Written for OpenGL ES 2.0; desktop
// OpenGL reads it too (the framework defines the precision qualifiers away).
class VideoMaterialShader : public QSGMaterialShader
{
public:
    char const *const *attributeNames() const override;
    void updateState(const RenderState &state, QSGMaterial *newMaterial, QSGMaterial *oldMaterial) override;

protected:
    const char *vertexShader() const override;
    const char *fragmentShader() const override;
    void initialize() override;

private:
    int m_matrixId = -1;
    int m_opacityId = -1;
    int m_colorMatrixId = -1;
    int m_planeScaleId = -1;
};

} // namespace Korvo

#endif // KORVO_VIDEOMATERIALSHADER_H
