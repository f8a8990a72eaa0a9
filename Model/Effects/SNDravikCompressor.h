#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikDynamicsMeters.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Feed-forward compressor with a linked stereo envelope, a slow-starting release and
    make-up gain. Parameters are 0..1; gain, threshold and ratio glide over a block. */
class SNDravikCompressor final : public SNEffectTemplate, public SNDravikDynamicsMeters {
public:
    static constexpr uint32_t kTypeId = 6;
    /** Unity make-up gain. */
    static constexpr float kDefaultGain = 0.5f;

    SNDravikCompressor();

    uint32_t getId() const override { return kTypeId; }
    /** Silent while nothing is reduced and the last input peak was at most -100 dB. */
    bool isSilent() override;
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** Make-up gain: -20 dB at 0 to +20 dB at 1; 0 dB at 0.5, the default, so that an
        inserted compressor never lifts a full-scale signal over full scale. */
    float gain() const { return gain_.load(std::memory_order_relaxed); }
    void setGain(float value);
    /** -30.4 dB at 0 to +9.6 dB at 1. */
    float threshold() const { return threshold_.load(std::memory_order_relaxed); }
    void setThreshold(float value);
    /** Slope above the threshold, 1.2 * ratio^3. */
    float ratio() const { return ratio_.load(std::memory_order_relaxed); }
    void setRatio(float value);
    /** 0.12 ms at 0 to 6.7 ms at 1. */
    float attackTime() const { return attackTime_.load(std::memory_order_relaxed); }
    void setAttackTime(float value);
    /** 27 ms at 0 to 368 ms at 1. */
    float releaseTime() const { return releaseTime_.load(std::memory_order_relaxed); }
    void setReleaseTime(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikCompressor>();
    }

private:
    template <bool Stereo> void process(float** buffer, uint32_t length, float wet, float dry);

    std::atomic<float> gain_{kDefaultGain};
    std::atomic<float> threshold_{0.4f};
    std::atomic<float> ratio_{0.5f};
    std::atomic<float> attackTime_{0.5f};
    std::atomic<float> releaseTime_{0.5f};
    // Audio thread.
    float realGain_ = kDefaultGain;
    float realThreshold_ = 0.4f;
    float realRatio_ = 0.5f;
    float att_ = 0.0f;
    float rel_ = 0.0f;
    float env_ = 0.0f;
    double hld_ = 0.0;
};

} // namespace tonaro
