/*
 * Supplies the GLSL program that draws a VideoMaterial and feeds it its uniforms. initialize()
 * looks up the uniform locations and fixes the sampler units once; updateState() then has the
 * material upload and bind its planes before each draw that needs new state, and passes on its
 * matrix and plane scale.
 */
#include "videomaterialshader.h"
#include "videomaterial.h"

#include <QtGui/QOpenGLShaderProgram>

namespace Korvo {

// The order is that of the vertex data in VideoNode's geometry, position first and texture
// coordinate second; the null ends the list.
char const *const *VideoMaterialShader::attributeNames() const
{
    static const char *const names[] = {"qt_VertexPosition", "qt_VertexTexCoord", nullptr};
    return names;
}

const char *VideoMaterialShader::vertexShader() const
{
    return "uniform highp mat4 qt_Matrix;\n"
           "attribute highp vec4 qt_VertexPosition;\n"
           "attribute highp vec2 qt_VertexTexCoord;\n"
           "varying highp vec2 texCoord;\n"
           "void main()\n"
           "{\n"
           "    texCoord = qt_VertexTexCoord;\n"
           "    gl_Position = qt_Matrix * qt_VertexPosition;\n"
           "}\n";
}

// With 100 pixels in a pitch of 128, planeScale.x is 0.78125 and planeScale.z is 99.5 / 128, about
// 0.777. At the right edge min() picks the latter, the centre of column 99, so no padding is
// blended in. The matrix yields an alpha of 1, and multiplying all four channels by the opacity
// gives the premultiplied colour the scene graph blends with.
const char *VideoMaterialShader::fragmentShader() const
{
    // planeScale: x and y map the picture's width onto the luma and chroma
    // textures, which are as wide as their pitch; z and w keep the linear
    // filter from reaching into the padding beyond the last column.
    return "uniform sampler2D yTexture;\n"
           "uniform sampler2D uTexture;\n"
           "uniform sampler2D vTexture;\n"
           "uniform mediump mat4 colorMatrix;\n"
           "uniform highp vec4 planeScale;\n"
           "uniform lowp float opacity;\n"
           "varying highp vec2 texCoord;\n"
           "void main()\n"
           "{\n"
           "    highp vec2 lumaCoord = vec2(min(texCoord.x * planeScale.x, planeScale.z), texCoord.y);\n"
           "    highp vec2 chromaCoord = vec2(min(texCoord.x * planeScale.y, planeScale.w), texCoord.y);\n"
           "    mediump float y = texture2D(yTexture, lumaCoord).r;\n"
           "    mediump float u = texture2D(uTexture, chromaCoord).r;\n"
           "    mediump float v = texture2D(vTexture, chromaCoord).r;\n"
           "    gl_FragColor = clamp(colorMatrix * vec4(y, u, v, 1.0), 0.0, 1.0) * opacity;\n"
           "}\n";
}

void VideoMaterialShader::initialize()
{
    QOpenGLShaderProgram *shader = program();
    m_matrixId = shader->uniformLocation("qt_Matrix");
    m_opacityId = shader->uniformLocation("opacity");
    m_colorMatrixId = shader->uniformLocation("colorMatrix");
    m_planeScaleId = shader->uniformLocation("planeScale");
    // Uniform values go to the program in use, so it must be bound first. The units 0, 1 and 2
    // must match those VideoMaterial::bind() puts Y, U and V on.
    shader->bind();
    shader->setUniformValue("yTexture", 0);
    shader->setUniformValue("uTexture", 1);
    shader->setUniformValue("vTexture", 2);
}

void VideoMaterialShader::updateState(const RenderState &state, QSGMaterial *newMaterial, QSGMaterial *oldMaterial)
{
    Q_UNUSED(oldMaterial);
    auto *material = static_cast<VideoMaterial *>(newMaterial);
    QOpenGLShaderProgram *shader = program();
    if (state.isMatrixDirty())
        shader->setUniformValue(m_matrixId, state.combinedMatrix());
    if (state.isOpacityDirty())
        shader->setUniformValue(m_opacityId, GLfloat(state.opacity()));
    material->bind();
    // Set without a dirty check, because a new picture can change both values while the material
    // stays the same.
    shader->setUniformValue(m_colorMatrixId, material->colorMatrix());
    shader->setUniformValue(m_planeScaleId, material->planeScale());
}

} // namespace Korvo
