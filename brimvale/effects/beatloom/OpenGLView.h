#pragma once

#include "brimvale/effects/beatloom/Beatloom.h"

namespace Brimvale::Beatloom::inline BRIMVALE_SIDE {

/** What a TavoEAGLView draws: set up once from the draw loop, then drawn every refresh with
    the view's context current and its framebuffer bound. Main thread. */
class OpenGLView {
public:
    virtual ~OpenGLView() = default;
    virtual void draw() = 0;
    virtual void setup() = 0;

protected:
    void* owner_ = nullptr;
    bool ready_ = false;
};

} // namespace Brimvale::Beatloom::inline BRIMVALE_SIDE
