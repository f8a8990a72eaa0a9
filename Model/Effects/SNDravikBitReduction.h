#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Bit crusher: the input is resampled every few frames, quantised by masking bits of its
    float pattern and approached with a limited slope. Parameters are 0..1. */
class SNDravikBitReduction final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 24;

    SNDravikBitReduction();

    uint32_t getId() const override { return kTypeId; }
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** 0 "LINEAR" quantises in even steps, 1 "COMPAND" the mantissa; another value acts as 0. */
    int32_t mode() const { return mode_.load(std::memory_order_relaxed); }
    void setMode(int32_t value);
    /** Resampling rate. */
    float rate() const { return rate_.load(std::memory_order_relaxed); }
    void setRate(float value);
    /** Bits removed; nothing at 0.1 or less. */
    float depth() const { return depth_.load(std::memory_order_relaxed); }
    void setDepth(float value);
    /** Largest step per frame; no limit above 0.95. */
    float slew() const { return slew_.load(std::memory_order_relaxed); }
    void setSlew(float value);
    /** The step scale 1.5 / (frames per held value) at the current rate setting. */
    float getRateHz() const;

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikBitReduction>();
    }

private:
    /** A held value and its per-frame step. */
    struct Held {
        float v = 0.0f, dv = 0.0f;
    };

    int32_t holdFrames() const;
    void resample(Held& held, float x) const;

    std::atomic<int32_t> mode_{0};
    std::atomic<float> rate_{0.5f};
    std::atomic<float> depth_{1.0f};
    std::atomic<float> slew_{0.5f};
    // Audio thread.
    uint32_t mask_ = 0xFFFFFFFFu;
    int32_t k_ = 1; // frames to the next resampling; 1 after a clear
    int32_t kmax_ = 1;
    float ik_ = 1.5f;
    float dc_ = 0.0f, ofs_ = 0.0f;
    float slewFactor_ = 10.0f;
    Held l_, r_;
};

} // namespace tonaro
