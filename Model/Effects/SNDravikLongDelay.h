#pragma once

#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikEchoTemplate.h"

namespace tonaro {

/** Long echo: one damped delay line fed with the mono sum and read by a left and a right
    tap; the time is free up to 4 s or a note value at the song tempo, and the balance
    shortens one tap. */
class SNDravikLongDelay final : public SNDravikEchoTemplate {
public:
    static constexpr uint32_t kTypeId = 18;

    SNDravikLongDelay();

    uint32_t getId() const override { return kTypeId; }

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikLongDelay>();
    }

private:
    /** 0 to 0.995. */
    float feedbackGain(float feedback) const override;
    void clearStates() override;
    bool renderLines(float* left, float* right, uint32_t length, SNDravikMixRamp& mix) override;
    template <bool Stereo> bool render(float* left, float* right, uint32_t length, SNDravikMixRamp& mix);

    // Audio thread.
    float damp0_ = 0.0f;
};

} // namespace tonaro
