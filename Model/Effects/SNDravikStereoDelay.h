#pragma once

#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikEchoTemplate.h"
#include "Model/Effects/SNDravikTapFade.h"

namespace tonaro {

/** Stereo echo: a damped delay line per side, fed back straight (feedback above 0.5) or
    crossed (ping-pong, below 0.5); the time is free up to 1.5 s or a note value at the song
    tempo, and the balance shortens one side. A new time cross-fades into place. */
class SNDravikStereoDelay final : public SNDravikEchoTemplate {
public:
    static constexpr uint32_t kTypeId = 17;

    SNDravikStereoDelay();

    uint32_t getId() const override { return kTypeId; }

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikStereoDelay>();
    }

private:
    /** -0.99 (crossed) to 0.99 (straight). */
    float feedbackGain(float feedback) const override;
    void clearStates() override;
    bool renderLines(float* left, float* right, uint32_t length, SNDravikMixRamp& mix) override;
    template <bool Stereo> bool render(float* left, float* right, uint32_t length, SNDravikMixRamp& mix);

    // Audio thread.
    float damp0_ = 0.0f, damp1_ = 0.0f;
    SNDravikTapFade leftTap_, rightTap_; // a new time cross-fades
    bool tapsCleared_ = true;            // the next block takes the times at once
};

} // namespace tonaro
