#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikDynamicsMeters.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Noise gate with a peak envelope, a 50 ms hold and separate opening and closing rates;
    open it applies the gain, closed the range factor. Parameters are 0..1. */
class SNDravikGate final : public SNEffectTemplate, public SNDravikDynamicsMeters {
public:
    static constexpr uint32_t kTypeId = 15;

    SNDravikGate();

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

    /** Open level: -20 dB at 0 to +20 dB at 1. */
    float gain() const { return gain_.load(std::memory_order_relaxed); }
    void setGain(float value);
    /** -40 dB at 0 to 0 dB at 1. */
    float threshold() const { return threshold_.load(std::memory_order_relaxed); }
    void setThreshold(float value);
    /** Closed level, a linear factor. */
    float range() const { return range_.load(std::memory_order_relaxed); }
    void setRange(float value);
    /** Opening: 0.34 ms at 0 to 368 ms at 1. */
    float attackTime() const { return attackTime_.load(std::memory_order_relaxed); }
    void setAttackTime(float value);
    /** Closing: 0.91 ms at 0 to 2.7 s at 1. */
    float releaseTime() const { return releaseTime_.load(std::memory_order_relaxed); }
    void setReleaseTime(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikGate>();
    }

private:
    template <bool Stereo> void process(float** buffer, uint32_t length, float wet, float dry);

    std::atomic<float> gain_{0.5f};
    std::atomic<float> threshold_{0.5f};
    std::atomic<float> range_{1.0f};
    std::atomic<float> attackTime_{0.1f};
    std::atomic<float> releaseTime_{0.3f};
    // Audio thread.
    float realGain_ = 0.5f;
    float env_ = 0.0f;
    float vca_ = 0.0f;
    float thr_ = 0.0f;
    float att_ = 0.0f;
    float rel_ = 0.0f;
    int32_t gate_ = 0;
    int32_t gmax_ = 0;
};

} // namespace tonaro
