/*
 * Draws a tinted rectangle with a line outline on top. The render-time layout writes the four
 * edges into a vertex buffer; drawing then moves to the node's origin, fills the size and draws
 * that buffer. Colours are read while drawing and need no new layout, whereas a new line width
 * reaches the outline's minimum size only when the buffer is next rewritten.
 */
#include "View/TrackList/SelectionRectNode.h"

#include <GLES/gl.h>

#include <cmath>
#include <cstring>

#include "Pixwell/Texturing/PWTexture.h"
#include "Pixwell/Texturing/PWTextureManager.h"

namespace tonaro {

namespace {

constexpr uint32_t kOutlineVertices = 8;

/** At least the line width in magnitude, keeping the sign. */
float atLeast(float v, float width) {
    if (std::fabs(v) >= width) return v;
    // Zero counts as positive: with a width of 1, 0 becomes 1 and -0.4 becomes -1, so a negative
    // size keeps its direction.
    return v < 0 ? -width : width;
}

} // namespace

SelectionRectNode::SelectionRectNode(PWTextureManager* textureManager) : PWNode(textureManager) {
    if (textureManager)
        textureManager->initVBO(&lineVBO_, kOutlineVertices, PWVBO::kLines, false, false, false);
}

SelectionRectNode::~SelectionRectNode() {
    if (PWTextureManager* manager = textureManager()) manager->releaseVBO(&lineVBO_);
}

platform::CGRect SelectionRectNode::frame() {
    if (frameChanged()) updateFrameKeepingMark();
    return storedFrame();
}

void SelectionRectNode::updateFrame() {
    PWNode::updateFrame();
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    const float w = atLeast(float(size().width), lineWidth_), h = atLeast(float(size().height), lineWidth_);
    // The buffer holds separate lines, so each edge needs its own pair and each corner appears
    // twice.
    const float xy[kOutlineVertices][2] = {{0, 0}, {0, h}, {0, h}, {w, h}, {w, h}, {w, 0}, {w, 0}, {0, 0}};
    manager->allocVBO(&lineVBO_, kOutlineVertices);
    for (uint32_t i = 0; i < kOutlineVertices; ++i)
        std::memcpy(lineVBO_.data + size_t(i) * lineVBO_.dataStructSize + lineVBO_.dataStructOffsetP, xy[i],
                    sizeof xy[i]);
    lineVBO_.count = kOutlineVertices;
    manager->finalizeVBO(&lineVBO_);
}

void SelectionRectNode::drawTexture() {
    PWTextureManager* manager = textureManager();
    if (!manager) return;
    PWColor& inherited = parentGlColor();
    inherited.setCurrentGlColor();
    const platform::CGRect& f = storedFrame();
    const GLfloat fx = GLfloat(f.origin.x), fy = GLfloat(f.origin.y);
    glTranslatef(fx, fy, 0);
    PWTexture::unbind();
    inherited.glColorMultipliedWithColor(&fillColor_);
    manager->drawBlankTextureWithDynamicVBOinRect(platform::CGRectMake(0, 0, size().width, size().height));
    inherited.glColorMultipliedWithColor(&lineColor_);
    glLineWidth(lineWidth_);
    manager->drawVBO(&lineVBO_);
    // Line width and translation are GL state that outlasts this call, so both are set back for
    // whatever is drawn next.
    glLineWidth(1.0f);
    glTranslatef(-fx, -fy, 0);
}

} // namespace tonaro
