/*
 * Keeps the current pass in one per-thread record that Pass fills and clears and the static
 * queries read.
 */
#include "Pixwell/Rendering/PWFrameClip.h"

namespace tonaro {

namespace {

struct PassState {
    // Not owned, so it must outlive the pass; null means no pass.
    const PWFrameDamage* damage = nullptr;
    PWFrameDamage::Rect clip;
    bool aside = false;
};

thread_local PassState pass;

} // namespace

PWFrameClip::Pass::Pass(const PWFrameDamage& damage, const PWFrameDamage::Rect& clip) {
    pass = {&damage, clip, false};
}

// Resets instead of restoring an earlier pass, so passes cannot nest.
PWFrameClip::Pass::~Pass() {
    pass = {};
}

bool PWFrameClip::active() {
    return pass.damage && !pass.aside;
}

bool PWFrameClip::leavesOut(const PWNodeTemplate& node) {
    return active() && pass.damage->misses(node, pass.clip);
}

bool PWFrameClip::setAside(bool aside) {
    const bool was = pass.aside;
    pass.aside = aside;
    return was;
}

} // namespace tonaro
