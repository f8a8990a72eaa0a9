#pragma once

#include "Pixwell/Nodes/PWColor.h"
#include "Pixwell/Nodes/PWNode.h"
#include "Pixwell/Texturing/PWVBO.h"

namespace tonaro {

/** A filled rectangle with an outline: the rubber band and the locator frame. */
class SelectionRectNode : public PWNode {
public:
    explicit SelectionRectNode(PWTextureManager* textureManager);
    ~SelectionRectNode() override;

    const PWColor& fillColor() const { return fillColor_; }
    void setFillColor(const PWColor& c) { fillColor_ = c; }
    const PWColor& lineColor() const { return lineColor_; }
    void setLineColor(const PWColor& c) { lineColor_ = c; }
    float lineWidth() const { return lineWidth_; }
    void setLineWidth(float w) { lineWidth_ = w; }
    const PWVBO& lineVBO() const { return lineVBO_; }

    /** The base frame only; the changed mark stays for the render-time updateFrame(). */
    platform::CGRect frame() override;
    /** Render thread. Rewrites the outline. */
    void updateFrame() override;
    void drawTexture() override;

private:
    PWColor fillColor_ = PWColor::white();
    PWColor lineColor_ = PWColor::white();
    float lineWidth_ = 1.0f;
    PWVBO lineVBO_;
};

} // namespace tonaro
