#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Stereo enhancer: a state-variable filter per side lifts the highs, a two-pole low-pass
    of the sum adds bass. Works on two channels only; it applies no dry/wet mix. */
class SNDravikEnhancer final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 27;

    SNDravikEnhancer();

    uint32_t getId() const override { return kTypeId; }
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    float lowDepth() const { return lowDepth_.load(std::memory_order_relaxed); }
    void setLowDepth(float value);
    float lowTune() const { return lowTune_.load(std::memory_order_relaxed); }
    void setLowTune(float value);
    float highDepth() const { return highDepth_.load(std::memory_order_relaxed); }
    void setHighDepth(float value);
    float highTune() const { return highTune_.load(std::memory_order_relaxed); }
    void setHighTune(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikEnhancer>();
    }

private:
    struct SideFilter {
        float band = 0.0f, low = 0.0f, prev = 0.0f;
    };

    std::atomic<float> lowDepth_{0.5f};
    std::atomic<float> lowTune_{0.5f};
    std::atomic<float> highDepth_{0.5f};
    std::atomic<float> highTune_{0.5f};
    // Audio thread.
    float F_ = 0.0f; // filter coefficient
    float Q_ = 0.0f; // damping
    // The high band's output: weights of the input, u, band and low.
    float wx_ = 0.0f, wu_ = 0.0f, wBand_ = 0.0f, wLow_ = 0.0f;
    SideFilter left_, right_;
    float bassLow1_ = 0.0f, bassLow2_ = 0.0f;
    float bassGain_ = 0.0f, bassCoef_ = 0.0f;
    float denorm_;
};

} // namespace tonaro
