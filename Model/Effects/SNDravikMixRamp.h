#pragma once

#include <cstdint>

namespace tonaro {

/** The running dry and wet levels of one block: they start at the levels the last block
    applied and, when the mix changed since, move per frame to the new ones. */
class SNDravikMixRamp final {
public:
    SNDravikMixRamp(float realDry, float realWet, float dry, float wet, uint32_t length)
        : dry_(realDry), wet_(realWet), targetDry_(dry), targetWet_(wet),
          active_(realDry != dry || realWet != wet) {
        if (active_ && length > 0) {
            dryStep_ = (dry - realDry) / float(length);
            wetStep_ = (wet - realWet) / float(length);
        }
    }

    /** The mix changed since the last block. */
    bool active() const { return active_; }
    float dry() const { return dry_; }
    float wet() const { return wet_; }
    /** Combined mix 0.5 - dry/2 + wet/2 of the running levels. */
    float mix() const { return 0.5f - 0.5f * dry_ + 0.5f * wet_; }
    /** Moves the running levels by one frame's step. */
    void step() {
        dry_ += dryStep_;
        wet_ += wetStep_;
    }
    /** After the block: the levels the block ended with become the applied ones. */
    void finish(float& realDry, float& realWet) const {
        if (!active_) return;
        realDry = targetDry_;
        realWet = targetWet_;
    }

private:
    float dry_;
    float wet_;
    float targetDry_;
    float targetWet_;
    float dryStep_ = 0.0f;
    float wetStep_ = 0.0f;
    bool active_;
};

} // namespace tonaro
