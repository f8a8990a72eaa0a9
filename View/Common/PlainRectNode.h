#pragma once

#include "Pixwell/Nodes/PWNodeTemplate.h"

namespace tonaro {

/** A rectangle filled with the node's colour, without texture: backgrounds of views whose
    artwork is not loaded. Set up by its view on the main thread, drawn on the render thread. */
class PlainRectNode final : public PWNodeTemplate {
public:
    /** Visible, at `frame` in the parent's coordinates. */
    PlainRectNode(const platform::CGRect& frame, const PWColor& color);

    /** Render thread, GL context current. */
    void render() override;
};

} // namespace tonaro
