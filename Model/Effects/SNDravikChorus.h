#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikBuffer.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Chorus: one short delay line read by two modulated taps, a sine on the left and a
    cosine 1.41 times as fast on the right. Faster rates get less depth. */
class SNDravikChorus final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 4;

    SNDravikChorus();

    uint32_t getId() const override { return kTypeId; }
    /** Not audio thread. Reserves the ring for the rate first. */
    void setSampleRate(float sampleRate) override;
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    float rate() const { return rate_.load(std::memory_order_relaxed); }
    void setRate(float value);
    float depth() const { return depth_.load(std::memory_order_relaxed); }
    void setDepth(float value);
    /** Base delay, up to 24 ms. */
    float preDelay() const { return preDelay_.load(std::memory_order_relaxed); }
    void setPreDelay(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikChorus>();
    }

private:
    /** A modulated read position. */
    struct Tap {
        int32_t pos = 0;
        float frac = 0.0f, dfrac = 0.0f;
    };

    void reserveRing(float sampleRate);
    void oscillatorStep(bool stereo);
    void aim(Tap& tap, float target) const;
    float read(Tap& tap, const float* ring) const;

    std::atomic<float> rate_{0.5f};
    std::atomic<float> depth_{0.5f};
    std::atomic<float> preDelay_{0.2f};
    // Audio thread.
    SNDravikBuffer del_; // the ring and one guard float
    int32_t delmax_ = 0;
    int32_t pos_ = 0;
    Tap left_, right_;
    int32_t K_ = 1;
    float lfo_ = 0.0f, lfo2_ = 0.0f, dlfo_ = 0.0f;
    float delay_ = 0.0f, depthFactor_ = 0.0f;
};

} // namespace tonaro
