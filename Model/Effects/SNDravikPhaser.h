#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Phaser: four first-order all-pass stages per side with feedback, swept by an LFO that
    steps every 32 frames; the right sweep can be shifted against the left. */
class SNDravikPhaser final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 9;

    SNDravikPhaser();

    uint32_t getId() const override { return kTypeId; }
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
    /** Sweep width. */
    float depth() const { return depth_.load(std::memory_order_relaxed); }
    void setDepth(float value);
    float feedback() const { return feedback_.load(std::memory_order_relaxed); }
    void setFeedback(float value);
    /** Shift of the right sweep, 1 = a full cycle. */
    float stereoWidth() const { return stereoWidth_.load(std::memory_order_relaxed); }
    void setStereoWidth(float value);
    /** Centre of the sweep. */
    float phase() const { return phase_.load(std::memory_order_relaxed); }
    void setPhase(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikPhaser>();
    }

private:
    static constexpr int kStages = 4;
    static constexpr int32_t kPastOutputs = 8; // a power of two

    /** The stage states and the last outputs of one side, newest at `newest`. */
    struct Side {
        float coefficient = 0.0f, step = 0.0f;
        float stage[kStages] = {0.0f, 0.0f, 0.0f, 0.0f};
        float out[kPastOutputs] = {};
        int32_t newest = 0;
        /** The output `frames` frames ago (1 the last one), between whole frames linearly. */
        float pastOutput(int32_t frames, float fraction) const;
    };

    void oscillatorStep(bool stereo);
    float runSide(Side& side, float in, float dryGain, float wetGain);

    std::atomic<float> rate_{0.5f};
    std::atomic<float> depth_{0.5f};
    std::atomic<float> feedback_{0.5f};
    std::atomic<float> stereoWidth_{0.5f};
    std::atomic<float> phase_{0.5f};
    // Audio thread.
    int32_t K_ = 1;
    float lfo_ = 0.0f, dlfo_ = 0.0f;
    Side left_, right_;
    float depthFactor_ = 0.0f, phaseFactor_ = 0.0f, widthFactor_ = 0.0f, fbk_ = 0.0f;
    float designRatio_ = 1.0f; // the coefficients are designed for 44.1 kHz, then moved
    int32_t loopFrames_ = 1;   // the feedback's delay: one frame of 44.1 kHz
    float loopFraction_ = 0.0f;
    float denorm_;
};

} // namespace tonaro
