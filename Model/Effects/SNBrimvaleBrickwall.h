#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNBrimvaleSmallEffect.h"

namespace tonaro {

/** The brick-wall limiter insert; the master bus ends with one, post-fader. Threshold in dB
    (−20..0), release in ms (3..1000). The meters collect the blocks since their last read;
    reading one resets it. */
class SNBrimvaleBrickwall final : public SNBrimvaleSmallEffect {
public:
    static constexpr uint32_t kTypeId = 12;
    static constexpr float kMinThreshold = -20.0f, kMaxThreshold = 0.0f;
    static constexpr float kMinRelease = 3.0f, kMaxRelease = 1000.0f;

    SNBrimvaleBrickwall();

    uint32_t getId() const override { return kTypeId; }

    void setThreshold(float db);
    float getThreshold() const;
    void setRelease(float ms);
    float getRelease() const;
    /** Any thread. Peak input and output and the gain reduction since the last read. */
    float getLevelIn();
    float getLevelOut();
    float getGainReduction();

    /** dryWet, threshold, release. */
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override { return std::make_shared<SNBrimvaleBrickwall>(); }
    void beforeProcess() override;
    void afterProcess() override;

private:
    std::atomic<float> levelIn_{0.0f};
    std::atomic<float> levelOut_{0.0f};
    std::atomic<float> gainReduction_{0.0f};
    std::atomic<bool> gainReductionRead_{false};
};

} // namespace tonaro
