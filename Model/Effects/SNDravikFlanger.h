#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikBuffer.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Flanger: a short delay swept by a sine LFO, with negative feedback, subtracted from the
    dry signal. The read position moves toward its target every 256 frames and never
    backwards. */
class SNDravikFlanger final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 10;

    SNDravikFlanger();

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
    /** Sweep width, up to 12 ms. */
    float depth() const { return depth_.load(std::memory_order_relaxed); }
    void setDepth(float value);
    float feedback() const { return feedback_.load(std::memory_order_relaxed); }
    void setFeedback(float value);
    /** Base delay, up to 12 ms. */
    float preDelay() const { return preDelay_.load(std::memory_order_relaxed); }
    void setPreDelay(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikFlanger>();
    }

private:
    void reserveRing(float sampleRate);
    void oscillatorStep();
    /** Audio thread. The input of a side `age` frames before the last one written (0 the
        left, -1 the right), between whole frames linearly. */
    float inputAt(const float* ring, float age, int32_t side) const;
    /** Audio thread. The read at the tap as the interpolation of 44.1 kHz gives it: between
        the inputs of the two whole frames of 44.1 kHz around the delay. */
    float designRead(const float* ring, int32_t side) const;
    template <bool Stereo> void process(float** buffer, uint32_t length);

    std::atomic<float> rate_{0.2f};
    std::atomic<float> depth_{0.5f};
    std::atomic<float> feedback_{0.5f};
    std::atomic<float> preDelay_{0.4f};
    // Audio thread.
    SNDravikBuffer del_; // interleaved: left at odd, right at even indices, two guard floats
    int32_t delmax_ = 0;
    int32_t pos_ = 1, tap_ = 1;
    float frac_ = 0.0f, dfrac_ = 0.0f;
    int32_t K_ = 1;
    float lfo_ = 0.0f, dlfo_ = 0.0f;
    float delay_ = 0.0f, depthFactor_ = 0.0f;
    float fbk_ = 0.0f;
    float lbuf_ = 0.0f, rbuf_ = 0.0f;
    // Away from 44.1 kHz the read repeats the treble loss of the interpolation at 44.1 kHz on
    // every pass, the delay counted from the frame before the one written, as there.
    float designRatio_ = 1.0f;
    float readOffset_ = 0.0f; // frames the target delay is shortened by
    float denorm_;
};

} // namespace tonaro
