#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "Model/Effects/SNDravikBuffer.h"
#include "Sonnery/Effects/SNEffectTemplate.h"

namespace tonaro {

/** Mid/side processor: the side (or, in modes 2 and 3, the sum) signal passes a short
    delay and three band gains and is mixed back with the sum. Works on two channels
    only; it applies no dry/wet mix. */
class SNDravikStereoWidth final : public SNEffectTemplate {
public:
    static constexpr uint32_t kTypeId = 19;

    SNDravikStereoWidth();

    uint32_t getId() const override { return kTypeId; }
    /** Silent when disabled, with wet 0, or when the last block produced nothing. */
    bool isSilent() override;
    /** Not audio thread. Reserves the delay line for the rate first. */
    void setSampleRate(float sampleRate) override;
    /** Audio thread. */
    void renderBuffer(float** buffer, uint32_t length) override;
    /** Audio thread. */
    void update() override;
    /** Audio thread. Sizes and empties the delay line, then asks for an update. */
    void clear() override;
    void getParams(std::ostream& out) const override;
    void setParams(std::istream& in) override;

    /** 0 "ADJUST", 1 "SWAP", 2 "COMB", 3 "HAAS"; any value is stored and read at the next
        block; it raises no flag. */
    int32_t mode() const { return mode_.load(std::memory_order_relaxed); }
    void setMode(int32_t value) { mode_.store(value, std::memory_order_relaxed); }
    /** 0 to 16 ms, quadratic. */
    float delay() const { return delay_.load(std::memory_order_relaxed); }
    void setDelay(float value);
    /** Side gain 0 to 4. */
    float width() const { return width_.load(std::memory_order_relaxed); }
    void setWidth(float value);
    /** -18 dB at 0 to +6 dB at 1. */
    float gain() const { return gain_.load(std::memory_order_relaxed); }
    void setGain(float value);
    float low() const { return low_.load(std::memory_order_relaxed); }
    void setLow(float value);
    float mid() const { return mid_.load(std::memory_order_relaxed); }
    void setMid(float value);
    float high() const { return high_.load(std::memory_order_relaxed); }
    void setHigh(float value);

protected:
    std::shared_ptr<SNEffectTemplate> newInstance() const override {
        return std::make_shared<SNDravikStereoWidth>();
    }

private:
    void reserveLine(float sampleRate);

    std::atomic<int32_t> mode_{1};
    std::atomic<float> delay_{0.0f};
    std::atomic<float> width_{0.5f};
    std::atomic<float> gain_{0.5f};
    std::atomic<float> low_{0.5f};
    std::atomic<float> mid_{0.5f};
    std::atomic<float> high_{0.5f};
    // Audio thread.
    SNDravikBuffer del_;
    int32_t delmax_ = 0;
    int32_t delpos_ = 0;
    int32_t delayFactor_ = 0;
    float l0_ = 0.0f, lf_ = 0.0f, lG_ = 0.0f;
    float m0_ = 0.0f, mf_ = 0.0f, mG_ = 0.0f;
    float hG_ = 0.0f;
    float gainFactor_ = 0.0f;
    float widthFactor_ = 0.0f;
    float denorm_;
    std::atomic<bool> isSilent_{false};
};

} // namespace tonaro
