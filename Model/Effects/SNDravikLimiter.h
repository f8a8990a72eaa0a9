#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikDynamicsMeters.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Drive-and-limit effect: the input is amplified, its envelope above full scale divides it
    back down, and the output gain sets the final level, which the processed signal never
    exceeds. Parameters are 0..1; output gain and drive glide over a block. */
class SNDravikLimiter final : public SNEffectTemplate, public SNDravikDynamicsMeters {
public:
    static constexpr uint32_t kTypeId = 32;

    SNDravikLimiter();

    uint32_t getId() const override { return kTypeId; }
    /** Silent while nothing is reduced and the last input was digital silence. */
    bool isSilent() override;
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** -26.1 dB at 0 to +13.9 dB at 1. */
    float outputGain() const { return outputGain_.load(std::memory_order_relaxed); }
    void setOutputGain(float value);
    /** +6 dB at 0 to +36 dB at 1. */
    float drive() const { return drive_.load(std::memory_order_relaxed); }
    void setDrive(float value);
    /** 0.02 ms at 0 to 10 ms at 1. */
    float attackTime() const { return attackTime_.load(std::memory_order_relaxed); }
    void setAttackTime(float value);
    /** 19.6 ms at 0 to 1 s at 1. */
    float releaseTime() const { return releaseTime_.load(std::memory_order_relaxed); }
    void setReleaseTime(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikLimiter>();
    }

private:
    template <bool Stereo> void process(float** buffer, uint32_t length, float wet, float dry);

    std::atomic<float> outputGain_{0.4f};
    std::atomic<float> drive_{0.5f};
    std::atomic<float> attackTime_{0.2f};
    std::atomic<float> releaseTime_{0.4f};
    // Audio thread.
    float realGain_ = 0.4f;
    float realDrive_ = 0.5f;
    float att_ = 0.0f;
    float rel_ = 0.0f;
    float env_ = 0.0f;
};

} // namespace tonaro
