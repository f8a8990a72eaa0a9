#pragma once

#include "Pixwell/Rendering/PWFrameDamage.h"

namespace tonaro {

class PWNodeTemplate;

/** The pass of a frame that draws only one damaged rectangle of the retained screen, through
    the scissor box: nodes whose drawing lies outside it are left out. A drawing into another
    framebuffer during the pass (a kept picture) sets the pass aside, since the rectangle clips
    the screen and not that content. Render thread. */
class PWFrameClip {
public:
    /** A pass over `clip`, with what `damage` knows of where nodes draw. */
    class Pass {
    public:
        Pass(const PWFrameDamage& damage, const PWFrameDamage::Rect& clip);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
    };

    /** A pass is being drawn and not set aside. */
    static bool active();
    /** In an active pass: `node` draws nothing inside its rectangle. */
    static bool leavesOut(const PWNodeTemplate& node);
    /** Sets the pass aside (true) or back; answers whether it was set aside before. */
    static bool setAside(bool aside);
};

} // namespace tonaro
